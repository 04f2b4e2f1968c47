# Black-box tests of png2cells and cells2png, built where they are (libpng).
if(TARGET png2cells)
  add_executable(sprite_tools_cli_tests ${CMAKE_CURRENT_LIST_DIR}/sprite_tools_test.cpp)
  # png_file makes the test PNGs and reads the pictures back.
  target_link_libraries(sprite_tools_cli_tests PRIVATE
    cell_pictures test_support GTest::gtest_main)
  target_compile_definitions(sprite_tools_cli_tests PRIVATE
    PNG2CELLS_EXE="$<TARGET_FILE:png2cells>"
    CELLS2PNG_EXE="$<TARGET_FILE:cells2png>"
    CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>"
    QUAVI_VERSION="${PROJECT_VERSION}")
  add_dependencies(sprite_tools_cli_tests png2cells cells2png celltranspose)
  gtest_discover_tests(sprite_tools_cli_tests
    TEST_PREFIX "sprite_tools_cli."
    DISCOVERY_MODE PRE_TEST)
endif()
