# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    ats3_burst_test.cpp
    ats3_coder_test.cpp
    ats3_station_test.cpp
    trx_ctrl_test.cpp
    trx_dialogs_test.cpp
)
