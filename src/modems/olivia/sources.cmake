# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    olivia.cpp
    olivia_code.cpp
    olivia_decode_fast.cpp
    olivia_params.cpp
    olivia_rx.cpp
    olivia_tx.cpp
)
