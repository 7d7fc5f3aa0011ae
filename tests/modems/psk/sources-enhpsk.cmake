list(APPEND FOLDER_SOURCES enhanced_psk_test.cpp)
