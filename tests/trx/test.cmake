# The ats3 command of marrowtone-cli is tested by calling RunAts3 directly.
target_link_libraries(test_trx PRIVATE mt_cli)
