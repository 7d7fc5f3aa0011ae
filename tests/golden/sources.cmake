# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    rx_golden_test.cpp
    tx_golden_test.cpp
)
