list(APPEND FOLDER_SOURCES enhanced_olivia_test.cpp)
