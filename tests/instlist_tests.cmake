# Black-box tests of instlist (and of instdeps beside it on the same lists),
# with a stand-in converter installed under the converters' names in each
# test's working directory.
add_executable(fake_converter fake_converter.cpp)

quavi_cli_tests(instlist_cli_tests PREFIX "instlist_cli."
  SOURCES instlist_test.cpp
  PROGRAMS instlist fake_converter instdeps)

# Black-box tests of instdeps.
quavi_cli_tests(instdeps_cli_tests PREFIX "instdeps_cli."
  SOURCES instdeps_test.cpp
  PROGRAMS instdeps
  DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}")
