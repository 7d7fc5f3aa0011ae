# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    baudot.cpp
    rtty.cpp
    rtty_mixer.cpp
    rtty_rx.cpp
    rtty_submodes.cpp
    rtty_tx.cpp
)
