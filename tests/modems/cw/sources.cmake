# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    cw_first_word_test.cpp
    cw_modem_test.cpp
    cw_operator_test.cpp
    cw_peer_test.cpp
    cw_two_stations_test.cpp
    cw_squelch_test.cpp
    cw_open_test.cpp
    cw_speed_setting_test.cpp
)
