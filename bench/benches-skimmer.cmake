# The skimmer: a passband of 40 signals on one core, and wideband recordings of
# 10 to 200 signals on four threads. Its own program: it needs the test bands.
add_executable(skimmer_bench ${CMAKE_CURRENT_SOURCE_DIR}/skimmer_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/skimmer/test_band.cpp)
target_include_directories(skimmer_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/skimmer)
target_link_libraries(skimmer_bench PRIVATE mt_skimmer mt_testkit mt_modems mt_platform_memory mt_core mt_dsp
                      benchmark::benchmark_main)
