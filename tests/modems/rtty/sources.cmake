# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    rtty_mixer_test.cpp
    rtty_modem_test.cpp
    rtty_peer_test.cpp
    rtty_squelch_test.cpp
)
