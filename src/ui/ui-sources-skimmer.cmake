# The signal browser and the skimmer's place in the station.
list(APPEND MT_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/signal_browser.cpp ${CMAKE_CURRENT_SOURCE_DIR}/signal_browser.h
     ${CMAKE_CURRENT_SOURCE_DIR}/station_skimmer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/station_skimmer.h)
# The widget library is made after these lists are read: link the skimmer to it then.
cmake_language(DEFER CALL target_link_libraries mt_ui PUBLIC mt_skimmer mt_skimmer_net)
