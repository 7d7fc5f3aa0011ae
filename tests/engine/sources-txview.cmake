list(APPEND FOLDER_SOURCES tx_kill_test.cpp)
