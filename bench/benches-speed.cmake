# Whole programs timed as a user runs them: the CLI and the station on recordings,
# minimodem beside them, the station's CPU on a display of its own. Plain programs
# that print a table (run them after building marrowtone-cli and marrowtone).
add_library(mt_bench_processes STATIC ${CMAKE_CURRENT_SOURCE_DIR}/bench_processes.cpp)
add_executable(file_input_bench ${CMAKE_CURRENT_SOURCE_DIR}/file_input_bench.cpp)
add_executable(station_display_bench ${CMAKE_CURRENT_SOURCE_DIR}/station_display_bench.cpp)
foreach(name file_input_bench station_display_bench)
  target_link_libraries(${name} PRIVATE mt_bench_processes mt_cli_io)
  target_compile_definitions(${name} PRIVATE MT_CLI_PATH="$<TARGET_FILE:marrowtone-cli>"
                                             MT_STATION_PATH="$<TARGET_FILE:marrowtone>")
  add_dependencies(${name} marrowtone-cli marrowtone)
endforeach()
