list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/paced_station_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/pulse_station_test.cpp)
