# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    apply_test.cpp
    codes_test.cpp
    detector_test.cpp
    peer_burst_test.cpp
    quality_test.cpp
)
