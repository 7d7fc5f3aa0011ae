list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/window_widgets_test.cpp)
