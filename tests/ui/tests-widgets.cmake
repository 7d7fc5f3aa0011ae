list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/widget_fit_test.cpp)
