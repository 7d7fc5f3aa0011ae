list(APPEND benches ${CMAKE_CURRENT_SOURCE_DIR}/enhanced_psk_bench.cpp)
