# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    cli_waterfall_test.cpp
    line_test.cpp
    scale_test.cpp
)
