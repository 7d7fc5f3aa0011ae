# The enhanced OLIVIA family receiver beside the standard one.
list(APPEND benches ${CMAKE_CURRENT_SOURCE_DIR}/enhanced_olivia_bench.cpp)
