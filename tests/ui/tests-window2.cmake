list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/band_view_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/window_fit_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/channels_return_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/snr_status_test.cpp)
