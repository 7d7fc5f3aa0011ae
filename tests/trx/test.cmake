# The ats3 command of marrowtone-cli is tested by calling RunAts3 directly: its
# source is compiled into test_trx, with the CLI's sound-file library.
target_sources(test_trx PRIVATE ${PROJECT_SOURCE_DIR}/src/apps/cli/cmd_ats3.cpp)
target_include_directories(test_trx PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_trx PRIVATE mt_cli_io)
