# Black-box tests of instlist, with a stand-in converter installed under the
# converters' names in each test's working directory.
add_executable(fake_converter fake_converter.cpp)

add_executable(instlist_cli_tests instlist_test.cpp)
target_link_libraries(instlist_cli_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(instlist_cli_tests PRIVATE
  INSTLIST_EXE="$<TARGET_FILE:instlist>"
  FAKE_CONVERTER_EXE="$<TARGET_FILE:fake_converter>")
add_dependencies(instlist_cli_tests instlist fake_converter)
gtest_discover_tests(instlist_cli_tests DISCOVERY_MODE PRE_TEST)

# Black-box tests of instdeps.
add_executable(instdeps_cli_tests instdeps_test.cpp)
target_link_libraries(instdeps_cli_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(instdeps_cli_tests PRIVATE
  INSTDEPS_EXE="$<TARGET_FILE:instdeps>")
add_dependencies(instdeps_cli_tests instdeps)
gtest_discover_tests(instdeps_cli_tests DISCOVERY_MODE PRE_TEST)
