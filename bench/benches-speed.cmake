# Whole programs timed as a user runs them: the CLI and the station on recordings,
# minimodem beside them, the station's CPU on a display of its own. Plain programs
# that print a table (run them after building marrowtone-cli and marrowtone).
add_library(mt_bench_processes STATIC ${CMAKE_CURRENT_SOURCE_DIR}/bench_processes.cpp)
foreach(name file_input_bench station_display_bench)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE mt_bench_processes mt_cli_io)
  target_compile_definitions(${name} PRIVATE MT_CLI_PATH="$<TARGET_FILE:marrowtone-cli>"
                                             MT_STATION_PATH="$<TARGET_FILE:marrowtone>")
endforeach()
