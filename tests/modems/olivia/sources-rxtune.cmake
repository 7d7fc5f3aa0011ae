list(APPEND FOLDER_SOURCES olivia_anywhere_test.cpp clean_over_test.cpp)
