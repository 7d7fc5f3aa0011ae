list(APPEND FOLDER_SOURCES mfsk_over_span_test.cpp)
