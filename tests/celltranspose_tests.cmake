# Black-box tests of the built celltranspose program.
add_executable(celltranspose_cli_tests ${CMAKE_CURRENT_LIST_DIR}/celltranspose_test.cpp)
target_link_libraries(celltranspose_cli_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(celltranspose_cli_tests PRIVATE
  CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>")
add_dependencies(celltranspose_cli_tests celltranspose)
gtest_discover_tests(celltranspose_cli_tests
  TEST_PREFIX "celltranspose_cli."
  DISCOVERY_MODE PRE_TEST)
