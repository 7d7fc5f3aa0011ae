list(APPEND FOLDER_SOURCES macro_line_test.cpp)
