# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    enhanced_olivia.cpp
    enhanced_olivia_rx.cpp
    joint_block_decoder.cpp
)
set(FAMILY_DEPENDS mt_modem_olivia)
