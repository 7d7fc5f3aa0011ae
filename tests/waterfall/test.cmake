# The CLI's waterfall command is called directly (with the test's own Fail, which
# records the message, in place of the CLI's).
target_link_libraries(test_waterfall PRIVATE mt_cli)
