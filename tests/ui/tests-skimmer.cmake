list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/signal_browser_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/station_skimmer_test.cpp)
