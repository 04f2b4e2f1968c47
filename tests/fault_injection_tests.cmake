# Fault injection: every program is run once per fallible call it makes, with
# exactly that call failing (a preloaded library does it, so Linux only and
# never when cross-compiling).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  add_library(fault_inject MODULE ${CMAKE_CURRENT_LIST_DIR}/fault_inject.c)
  target_link_libraries(fault_inject PRIVATE ${CMAKE_DL_LIBS})

  add_executable(fault_injection_tests ${CMAKE_CURRENT_LIST_DIR}/fault_injection_test.cpp)
  target_link_libraries(fault_injection_tests PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(fault_injection_tests PRIVATE
    FAULT_INJECT_LIBRARY="$<TARGET_FILE:fault_inject>"
    INSTLIST_EXE="$<TARGET_FILE:instlist>"
    FAKE_CONVERTER_EXE="$<TARGET_FILE:fake_converter>"
    CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>"
    VGI2QFM_EXE="$<TARGET_FILE:vgi2qfm>"
    TFI2QFM_EXE="$<TARGET_FILE:tfi2qfm>"
    PCM2QSM_EXE="$<TARGET_FILE:pcm2qsm>")
  add_dependencies(fault_injection_tests fault_inject instlist fake_converter
    celltranspose vgi2qfm tfi2qfm pcm2qsm)
  gtest_discover_tests(fault_injection_tests
    TEST_PREFIX "fault_injection."
    DISCOVERY_MODE PRE_TEST)
endif()
