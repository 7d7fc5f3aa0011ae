list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/scaled_widgets_test.cpp)
list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/dialog_fit_test.cpp)
