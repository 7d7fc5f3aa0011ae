# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    fft_test.cpp
    fir_test.cpp
    fixed_test.cpp
    mfsk_varicode_test.cpp
    viterbi_test.cpp
)
