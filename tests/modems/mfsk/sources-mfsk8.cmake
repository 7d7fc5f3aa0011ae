list(APPEND FOLDER_SOURCES mfsk8_clean_over_test.cpp)
