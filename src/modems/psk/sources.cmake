# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    psk.cpp
    psk_ats3.cpp
    psk_filters.cpp
    psk_mixer.cpp
    psk_rx.cpp
    psk_submodes.cpp
    psk_tx.cpp
    psk_varicode.cpp
)
