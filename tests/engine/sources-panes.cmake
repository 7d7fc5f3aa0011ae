list(APPEND FOLDER_SOURCES pane_text_test.cpp)
