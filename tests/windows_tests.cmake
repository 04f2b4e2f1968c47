# Black-box tests of instlist that only mean something on Windows: the
# console bytes, command lines that cmd.exe would act on, paths with spaces,
# where converters are looked for, exception statuses, and command lines
# under a double-byte code page.
if(WIN32)
  add_executable(windows_echo_converter ${CMAKE_CURRENT_LIST_DIR}/windows_echo_converter.cpp)

  add_executable(instlist_windows_tests ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp)
  target_link_libraries(instlist_windows_tests PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(instlist_windows_tests PRIVATE
    INSTLIST_EXE="$<TARGET_FILE:instlist>"
    ECHO_CONVERTER_EXE="$<TARGET_FILE:windows_echo_converter>")
  add_dependencies(instlist_windows_tests instlist windows_echo_converter)
  gtest_discover_tests(instlist_windows_tests
    TEST_PREFIX "windows."
    DISCOVERY_MODE PRE_TEST)

  # Under Wine the locale picks the ANSI code page: ja_JP gives 932.
  add_executable(instlist_windows_dbcs_tests ${CMAKE_CURRENT_LIST_DIR}/windows_dbcs_test.cpp)
  target_link_libraries(instlist_windows_dbcs_tests PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(instlist_windows_dbcs_tests PRIVATE
    INSTLIST_EXE="$<TARGET_FILE:instlist>"
    ECHO_CONVERTER_EXE="$<TARGET_FILE:windows_echo_converter>")
  add_dependencies(instlist_windows_dbcs_tests instlist windows_echo_converter)
  gtest_discover_tests(instlist_windows_dbcs_tests
    TEST_PREFIX "windows.cp932."
    PROPERTIES ENVIRONMENT "LC_ALL=ja_JP.UTF-8"
    DISCOVERY_MODE PRE_TEST)
endif()
