# The soak: the whole station with its window for hours of audio (a program of
# its own, not a Google Benchmark).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(soak ${CMAKE_CURRENT_SOURCE_DIR}/soak.cpp ${CMAKE_CURRENT_SOURCE_DIR}/station_soak.h)
target_link_libraries(soak PRIVATE mt_ui Qt6::Widgets)
