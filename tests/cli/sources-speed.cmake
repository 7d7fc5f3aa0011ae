list(APPEND FOLDER_SOURCES cli_file_rate_test.cpp)
