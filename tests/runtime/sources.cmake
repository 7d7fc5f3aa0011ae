# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    menu_test.cpp
    runtime_test.cpp
    subsystems_test.cpp
)
