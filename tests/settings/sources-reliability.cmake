list(APPEND FOLDER_SOURCES operator_settings_test.cpp)
