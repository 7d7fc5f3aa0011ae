list(APPEND FOLDER_SOURCES afc_reach_test.cpp)
