# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    file_sound_test.cpp
    ini_settings_test.cpp
    memory_sound_test.cpp
    portaudio_test.cpp
    spsc_ring_test.cpp
    termios_serial_test.cpp
)
