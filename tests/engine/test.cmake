# The tree's layers: an include that climbs to a higher layer fails (beside the
# Tree checks of tests/CMakeLists.txt).
add_test(NAME Tree.LayersOnlyGoDown
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tests/layers/check_layers.cmake)
