# The ats3 command of marrowtone-cli is tested by calling RunAts3 directly: its
# source and the CLI's sound-file writer are compiled into test_trx.
pkg_check_modules(MT_TRX_SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
pkg_check_modules(MT_TRX_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_sources(test_trx PRIVATE ${PROJECT_SOURCE_DIR}/src/apps/cli/cmd_ats3.cpp
               ${PROJECT_SOURCE_DIR}/src/apps/cli/audio_files.cpp)
target_include_directories(test_trx PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_trx PRIVATE PkgConfig::MT_TRX_SAMPLERATE PkgConfig::MT_TRX_SNDFILE)
