# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    input_cycle_test.cpp
    output_cycle_test.cpp
    snd_settings_test.cpp
    transmission_test.cpp
    tx_output_test.cpp
)
