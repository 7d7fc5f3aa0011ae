list(APPEND FOLDER_SOURCES paced_device_test.cpp)
