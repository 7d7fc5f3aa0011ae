# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    autosend_test.cpp
    channel_log_test.cpp
    expand_test.cpp
    macro_store_test.cpp
    qso_export_test.cpp
)
