# The CLI's station setup is tested by calling it directly.
target_link_libraries(test_cli PRIVATE mt_cli)
