#The rigs through Hamlib, tested against its dummy rig behind rigctld.
target_link_libraries(test_rig PRIVATE mt_rig)
