# The window on the desktop: its scale, size and place.
list(APPEND MT_UI_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/window_fit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window_fit.h
)
# The first start's questions.
list(APPEND MT_UI_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/first_run_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/first_run_dialog.h
)
