list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/colours_test.cpp)
