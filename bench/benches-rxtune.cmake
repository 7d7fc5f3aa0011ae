# The operator's-eye sweep (scripts/measure-onair runs it): prints a table, asserts nothing.
add_executable(onair_sweep ${CMAKE_CURRENT_SOURCE_DIR}/onair_sweep.cpp)
target_link_libraries(onair_sweep PRIVATE mt_testkit mt_headless mt_modems mt_platform_memory mt_core mt_dsp)
find_package(Threads REQUIRED)
target_link_libraries(onair_sweep PRIVATE Threads::Threads)
