# GoogleTest and the two kinds of test executables.
#
# Tests are built when CTest's BUILD_TESTING is on (the default) and
# GoogleTest is found: an installed one (find_package(GTest), Debian's
# libgtest-dev), else the sources in QUAVI_GTEST_SOURCE (Debian's googletest
# package, also what the MinGW build uses). Without either the programs build
# alone and one status line says so. QUAVI_BUILD_TESTS is then ON or OFF for
# the folders to test.
#
# Adding a test file: put foo_test.cpp beside the code it tests and add its
# name to SOURCES of the folder's quavi_unit_tests() call; a black-box test of
# built programs goes into tests/ with its own quavi_cli_tests() call in the
# tests/*_tests.cmake file of that program.

set(QUAVI_BUILD_TESTS OFF)
if(BUILD_TESTING)
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gtest_main)
    set(QUAVI_GTEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest source tree, used when no installed GoogleTest is found")
    if(EXISTS ${QUAVI_GTEST_SOURCE}/CMakeLists.txt)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      add_subdirectory(${QUAVI_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
      # Its headers are system headers to the tests, as an installed
      # GoogleTest's are: their warnings are not ours to fix.
      foreach(target gtest gtest_main)
        get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(dirs)
          set_target_properties(${target} PROPERTIES
            INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
        endif()
      endforeach()
      set(quavi_gtest_from_source ON)
    endif()
  endif()
  if(TARGET GTest::gtest_main)
    set(QUAVI_BUILD_TESTS ON)
    include(GoogleTest)
  else()
    message(STATUS "Tests are not built: GoogleTest not found (Debian packages "
                   "libgtest-dev or googletest, or set QUAVI_GTEST_SOURCE)")
  endif()
endif()

# The tests' own sources are compiled unoptimised: they are most of the
# suite's compile time, their speed hardly counts beside the programs they
# start, and the libraries and programs they test keep the build type's
# flags.
set(QUAVI_TEST_CXX_FLAGS -O0 CACHE STRING
  "Compiler flags of the tests' own sources (not of the code they test)")

# Test executables are unity builds: the sources of each are compiled as one
# or two files, so the precompiled header and the project's headers are
# loaded once per executable rather than once per file, which more than
# halves the tests' compile time. The libraries and programs they test are
# compiled file by file, as they ship.
option(QUAVI_UNITY_TESTS "Compile each test executable as a unity build" ON)

# GoogleTest built from its sources gets the same flags: its one big file is
# the longest compile of a build without an installed one.
if(quavi_gtest_from_source)
  foreach(target gtest gtest_main)
    target_compile_options(${target} PRIVATE ${QUAVI_TEST_CXX_FLAGS})
  endforeach()
endif()

# Every test executable reuses the precompiled GoogleTest header of
# test_temp_dir (tests/support), which all of them link, and has the main
# function of test_main, which writes a first line before GoogleTest's (see
# scripts/lib/wine-test-run).
function(quavi_test_target_setup target)
  target_compile_options(${target} PRIVATE ${QUAVI_TEST_CXX_FLAGS})
  target_link_libraries(${target} PRIVATE test_temp_dir test_main)
  target_precompile_headers(${target} REUSE_FROM test_temp_dir)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUAVI_UNITY_TESTS})
endfunction()

# Every test's name starts with a prefix that says whose test it is.
function(quavi_require_test_prefix target prefix)
  if(NOT prefix MATCHES "^[a-z0-9_]+(\\.[a-z0-9_]+)*\\.$")
    message(FATAL_ERROR "${target}: PREFIX \"${prefix}\" is missing or is no "
                        "lower-case name ending in a dot")
  endif()
endfunction()

# quavi_unit_tests(<executable> PREFIX <test name prefix>
#                  SOURCES <file>... [LIBRARIES <library>...])
# One executable of a folder's unit tests; CTest label "unit". PREFIX is
# the folder's name and a dot ("instlist."), so that `ctest -R '^instlist'`
# finds the tests of a program.
function(quavi_unit_tests target)
  if(NOT QUAVI_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "SOURCES;LIBRARIES")
  quavi_require_test_prefix(${target} "${arg_PREFIX}")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  quavi_test_target_setup(${target})
  # Listing the tests starts the program: under Wine on a busy machine that
  # can take far longer than the default five seconds.
  gtest_discover_tests(${target}
    TEST_PREFIX "${arg_PREFIX}"
    PROPERTIES LABELS unit
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
endfunction()

# quavi_cli_tests(<executable> PREFIX <test name prefix>
#                 SOURCES <file>... [PROGRAMS <target>...]
#                 [LIBRARIES <library>...] [LABEL <label>]
#                 [DEFINITIONS <name=value>...] [PROPERTIES <property value>...])
# Black-box tests of built programs. Each target of PROGRAMS is built first
# and its path is the macro <TARGET>_EXE (instlist: INSTLIST_EXE), or
# <TARGET>_LIBRARY for a library. CTest label LABEL: "cli" unless the tests
# are of a kind run apart ("faults", "windows"). One label each, as
# gtest_discover_tests takes no list in its properties. PREFIX is the
# program's name and "_cli." ("instlist_cli."), or the kind's ("windows.").
function(quavi_cli_tests target)
  if(NOT QUAVI_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;LABEL"
    "SOURCES;PROGRAMS;LIBRARIES;DEFINITIONS;PROPERTIES")
  quavi_require_test_prefix(${target} "${arg_PREFIX}")
  if(NOT arg_LABEL)
    set(arg_LABEL cli)
  endif()
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE test_support ${arg_LIBRARIES})
  quavi_test_target_setup(${target})
  foreach(program ${arg_PROGRAMS})
    string(TOUPPER ${program} name)
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_definitions(${target} PRIVATE ${name}_EXE="$<TARGET_FILE:${program}>")
    else()
      target_compile_definitions(${target} PRIVATE ${name}_LIBRARY="$<TARGET_FILE:${program}>")
    endif()
    add_dependencies(${target} ${program})
  endforeach()
  target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  gtest_discover_tests(${target}
    TEST_PREFIX "${arg_PREFIX}"
    PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
endfunction()
