# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    history_test.cpp
    replay_station_test.cpp
)
