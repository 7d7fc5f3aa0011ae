# The CLI's waterfall command is compiled into this folder's test program, which
# calls it directly (with its own Fail that records the message).
pkg_check_modules(WATERFALL_PNG REQUIRED IMPORTED_TARGET libpng)
target_sources(test_waterfall PRIVATE ${PROJECT_SOURCE_DIR}/src/apps/cli/cmd_waterfall.cpp
                                      ${PROJECT_SOURCE_DIR}/src/apps/cli/mode_names.cpp
                                      ${PROJECT_SOURCE_DIR}/src/apps/cli/station_setup.cpp)
target_include_directories(test_waterfall PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_waterfall PRIVATE mt_cli_io PkgConfig::WATERFALL_PNG)
