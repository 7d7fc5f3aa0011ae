list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/rig_glue_test.cpp)
