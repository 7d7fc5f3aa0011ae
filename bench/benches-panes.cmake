# The receive panes' cost per character (real Qt panes offscreen): a program of its own.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(pane_bench ${CMAKE_CURRENT_SOURCE_DIR}/pane_bench.cpp)
target_link_libraries(pane_bench PRIVATE mt_ui Qt6::Widgets benchmark::benchmark)
