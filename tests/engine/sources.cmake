# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    channel_table_test.cpp
    channel_test.cpp
    display_test.cpp
    engine_fixture.cpp
    layout_test.cpp
    rsid_path_test.cpp
    rx_dispatch_test.cpp
    tx_test.cpp
)
