# Receive as an operator runs it (noise around every over, squelch 50): a table, no benchmark.
add_executable(rx_operator_sweep ${CMAKE_CURRENT_SOURCE_DIR}/rx_operator_sweep.cpp)
target_link_libraries(rx_operator_sweep PRIVATE mt_testkit mt_headless mt_modems mt_platform_memory mt_core mt_dsp)
# RTTY against the peer on the same noisy files: a table, no benchmark.
add_executable(rtty_peer_compare ${CMAKE_CURRENT_SOURCE_DIR}/rtty_peer_compare.cpp)
target_link_libraries(rtty_peer_compare PRIVATE mt_testkit mt_headless mt_modems mt_platform_memory mt_core mt_dsp sndfile)
