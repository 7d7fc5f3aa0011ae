# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    mfsk_interleaver.cpp
    mfsk_modem.cpp
    mfsk_rx.cpp
    mfsk_tx.cpp
)
