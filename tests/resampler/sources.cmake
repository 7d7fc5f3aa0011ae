# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    measurement_test.cpp
    resampler_test.cpp
    sample_rate_dialog_test.cpp
    sample_rate_test.cpp
)
