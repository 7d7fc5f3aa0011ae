list(APPEND FOLDER_SOURCES snap_test.cpp)
