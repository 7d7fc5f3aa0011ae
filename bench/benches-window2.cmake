# The window's waterfall painting per input block, offscreen. Its own program: it
# needs the station's widgets and a QApplication.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(waterfall_paint_bench ${CMAKE_CURRENT_SOURCE_DIR}/waterfall_paint_bench.cpp)
target_link_libraries(waterfall_paint_bench PRIVATE mt_ui Qt6::Widgets benchmark::benchmark)
