# Black-box tests of the bundled converters vgi2qfm, tfi2qfm and pcm2qsm.
add_executable(sound_cli_tests ${CMAKE_CURRENT_LIST_DIR}/sound_test.cpp)
target_link_libraries(sound_cli_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(sound_cli_tests PRIVATE
  VGI2QFM_EXE="$<TARGET_FILE:vgi2qfm>"
  TFI2QFM_EXE="$<TARGET_FILE:tfi2qfm>"
  PCM2QSM_EXE="$<TARGET_FILE:pcm2qsm>"
  QUAVI_VERSION="${PROJECT_VERSION}")
add_dependencies(sound_cli_tests vgi2qfm tfi2qfm pcm2qsm)
gtest_discover_tests(sound_cli_tests
  TEST_PREFIX "sound_cli."
  DISCOVERY_MODE PRE_TEST)
