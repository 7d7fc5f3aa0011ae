# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    psk_modem_test.cpp
    psk_reference_test.cpp
    psk_roundtrip_test.cpp
    psk_signal_test.cpp
    psk_varicode_test.cpp
    rx_band_test.cpp
)
