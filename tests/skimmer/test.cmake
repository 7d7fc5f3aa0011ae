# The skimmer's library, the bands' transmitters, and the CLI run as a process.
target_sources(test_skimmer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/cli/cli_runner.cpp)
target_link_libraries(test_skimmer PRIVATE mt_skimmer mt_skimmer_net mt_testkit mt_cli_io)
add_dependencies(test_skimmer marrowtone-cli)
