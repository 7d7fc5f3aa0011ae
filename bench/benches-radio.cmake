# The station on a self-paced sound device: how soon a received character shows,
# what an idle station costs, what one wake-up costs. Prints its figures.
add_executable(paced_bench ${CMAKE_CURRENT_SOURCE_DIR}/paced_bench.cpp)
target_link_libraries(paced_bench PRIVATE mt_band mt_headless mt_modems mt_platform_memory mt_platform mt_core mt_dsp)
