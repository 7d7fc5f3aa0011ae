# The CLI's station setup is tested by calling it directly: its sources are
# compiled into test_cli.
target_sources(test_cli PRIVATE ${PROJECT_SOURCE_DIR}/src/apps/cli/station_setup.cpp
                                ${PROJECT_SOURCE_DIR}/src/apps/cli/mode_names.cpp)
target_include_directories(test_cli PRIVATE ${PROJECT_SOURCE_DIR}/src)
