list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/paced_station_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/pulse_station_test.cpp)
# PortAudio loads ALSA's pulse plugin in the test's own process; the plugin leaks
# what it allocates before it is unloaded, which a sanitizer build is not to count.
cmake_language(DEFER CALL set_tests_properties ui_pulse_station_test PROPERTIES ENVIRONMENT
               "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
