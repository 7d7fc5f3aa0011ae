list(APPEND ui_tests ${CMAKE_CURRENT_SOURCE_DIR}/instance_test.cpp)

# The memory soak runs in the release build only (sanitizers inflate memory); it
# shares the station driver of the soak benchmark (bench/station_soak.h).
if(NOT MT_SANITIZE)
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  add_executable(test_ui_memory_soak_test ${CMAKE_CURRENT_SOURCE_DIR}/memory_soak_test.cpp)
  target_include_directories(test_ui_memory_soak_test PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(test_ui_memory_soak_test PRIVATE mt_ui mt_test_support Qt6::Test Qt6::Widgets)
  add_test(NAME ui_memory_soak_test COMMAND test_ui_memory_soak_test)
  set_tests_properties(ui_memory_soak_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endif()
