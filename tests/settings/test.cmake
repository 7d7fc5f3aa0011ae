# The operator's settings as the station opens and closes them (src/ui/station_settings).
target_link_libraries(test_settings PRIVATE mt_ui)
