list(APPEND FOLDER_SOURCES enhanced_mfsk_test.cpp)
