# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    throb_modem.cpp
    throb_rx.cpp
    throb_tables.cpp
    throb_tx.cpp
)
