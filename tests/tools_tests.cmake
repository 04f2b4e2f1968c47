# Black-box tests of the bundled converters vgi2qfm, tfi2qfm and pcm2qsm.
add_executable(tools_cli_tests ${CMAKE_CURRENT_LIST_DIR}/tools_test.cpp)
target_link_libraries(tools_cli_tests PRIVATE program_run GTest::gtest_main)
target_compile_definitions(tools_cli_tests PRIVATE
  VGI2QFM_EXE="$<TARGET_FILE:vgi2qfm>"
  TFI2QFM_EXE="$<TARGET_FILE:tfi2qfm>"
  PCM2QSM_EXE="$<TARGET_FILE:pcm2qsm>")
add_dependencies(tools_cli_tests vgi2qfm tfi2qfm pcm2qsm)
gtest_discover_tests(tools_cli_tests
  TEST_PREFIX "tools_cli."
  DISCOVERY_MODE PRE_TEST)
