list(APPEND FOLDER_SOURCES trx_rig_test.cpp)
