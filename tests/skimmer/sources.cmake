# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    callsign_test.cpp
    skim_band_test.cpp
    skim_cli_test.cpp
    spot_server_test.cpp
    test_band.cpp
)
