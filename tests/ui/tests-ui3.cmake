list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/scaled_widgets_test.cpp)
