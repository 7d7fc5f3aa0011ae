# The sources of this folder, listed by hand: a new file is added here.
set(FOLDER_SOURCES
    cli_input_test.cpp
    cli_runner.cpp
    cli_test.cpp
    cli_trx_test.cpp
)
