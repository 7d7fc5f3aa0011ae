list(APPEND FOLDER_SOURCES command_table_test.cpp)
