list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/pane_batch_test.cpp)
