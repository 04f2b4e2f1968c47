# End-to-end test of the example project: instlist with the real sox and the
# bundled converters, the sprite sheet through png2cells and celltranspose,
# then the 68000 assembler and linker, and the binary checked byte for byte.
# It reports itself skipped when sox or the assembler is not installed; it
# needs the sprite tools, so it is built where they are (libpng).
if(TARGET instlist AND TARGET png2cells AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  add_executable(demo_end_to_end_tests ${CMAKE_CURRENT_LIST_DIR}/demo_test.cpp)
  target_link_libraries(demo_end_to_end_tests PRIVATE
    cell_pictures test_support GTest::gtest_main)
  target_compile_definitions(demo_end_to_end_tests PRIVATE
    INSTLIST_EXE="$<TARGET_FILE:instlist>"
    VGI2QFM_EXE="$<TARGET_FILE:vgi2qfm>"
    TFI2QFM_EXE="$<TARGET_FILE:tfi2qfm>"
    PCM2QSM_EXE="$<TARGET_FILE:pcm2qsm>"
    PNG2CELLS_EXE="$<TARGET_FILE:png2cells>"
    CELLS2PNG_EXE="$<TARGET_FILE:cells2png>"
    CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>"
    EXAMPLES_DIR="${CMAKE_CURRENT_LIST_DIR}/../examples")
  add_dependencies(demo_end_to_end_tests instlist vgi2qfm tfi2qfm pcm2qsm
    png2cells cells2png celltranspose)
  gtest_discover_tests(demo_end_to_end_tests
    TEST_PREFIX "demo."
    DISCOVERY_MODE PRE_TEST)
endif()
