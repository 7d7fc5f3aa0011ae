# The status line and the macro buttons of the main window.
list(APPEND MT_UI_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/macro_buttons.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/macro_buttons.h
    ${CMAKE_CURRENT_SOURCE_DIR}/status_line.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/status_line.h
)
# Their Qt-free part (src/station_view).
cmake_language(DEFER CALL target_link_libraries mt_ui PUBLIC mt_station_view)
