list(APPEND FOLDER_SOURCES cli_files_test.cpp)
