# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    throb_afc_test.cpp
    throb_drift_test.cpp
    throb_roundtrip_test.cpp
    throb_squelch_test.cpp
    throb_test.cpp
)
