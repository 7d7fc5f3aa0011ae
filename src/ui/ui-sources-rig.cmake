# The station's CAT rig through Hamlib (mt_rig).
list(APPEND MT_UI_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/rig_glue.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rig_glue.h
)
cmake_language(DEFER CALL target_link_libraries mt_ui PUBLIC mt_rig)
