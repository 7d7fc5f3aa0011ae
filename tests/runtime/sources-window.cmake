list(APPEND FOLDER_SOURCES channel_defaults_test.cpp)
