# The one table of output rules, run against every program that writes a
# file (the sprite tools where they are built).
add_executable(output_rules_tests ${CMAKE_CURRENT_LIST_DIR}/output_rules_test.cpp)
target_link_libraries(output_rules_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(output_rules_tests PRIVATE
  INSTLIST_EXE="$<TARGET_FILE:instlist>"
  VGI2QFM_EXE="$<TARGET_FILE:vgi2qfm>"
  TFI2QFM_EXE="$<TARGET_FILE:tfi2qfm>"
  PCM2QSM_EXE="$<TARGET_FILE:pcm2qsm>"
  CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>")
add_dependencies(output_rules_tests instlist vgi2qfm tfi2qfm pcm2qsm celltranspose)
if(TARGET png2cells)
  target_compile_definitions(output_rules_tests PRIVATE
    PNG2CELLS_EXE="$<TARGET_FILE:png2cells>"
    CELLS2PNG_EXE="$<TARGET_FILE:cells2png>")
  add_dependencies(output_rules_tests png2cells cells2png)
endif()
gtest_discover_tests(output_rules_tests
  TEST_PREFIX "output_rules."
  DISCOVERY_MODE PRE_TEST)
