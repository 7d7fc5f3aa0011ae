# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    olivia_code_test.cpp
    olivia_decode_fast_test.cpp
    olivia_rx_test.cpp
    olivia_squelch_test.cpp
    olivia_station_test.cpp
    olivia_tx_test.cpp
)
