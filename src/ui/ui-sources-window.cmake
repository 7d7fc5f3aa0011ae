# The status line and the macro buttons of the main window.
list(APPEND MT_UI_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/macro_buttons.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/macro_buttons.h
    ${CMAKE_CURRENT_SOURCE_DIR}/status_line.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/status_line.h
)
# Their Qt-free part; src/CMakeLists.txt adds the folder before ui/ (until then it is added from here).
if(NOT TARGET mt_station_view)
  add_subdirectory(${PROJECT_SOURCE_DIR}/src/station_view ${PROJECT_BINARY_DIR}/src/station_view)
endif()
cmake_language(DEFER CALL target_link_libraries mt_ui PUBLIC mt_station_view)
