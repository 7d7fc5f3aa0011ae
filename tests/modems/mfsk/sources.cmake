# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    mfsk8_peer_test.cpp
    mfsk_afc_test.cpp
    mfsk_clean_over_test.cpp
    mfsk_noise_test.cpp
    mfsk_roundtrip_test.cpp
    mfsk_rx_test.cpp
    mfsk_tx_test.cpp
)
