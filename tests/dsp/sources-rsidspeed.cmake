list(APPEND FOLDER_SOURCES fft_exact_test.cpp)
