list(APPEND FOLDER_SOURCES resampler_exact_test.cpp)
