list(APPEND FOLDER_SOURCES rf_scale_test.cpp)
