# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    coherent_psk_rx.cpp
    enhanced_psk.cpp
    mix_decimator.cpp
    noncoherent_mfsk_rx.cpp
)
set(FAMILY_DEPENDS mt_modem_psk mt_modem_mfsk)
