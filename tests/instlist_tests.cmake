# Black-box tests of instlist (and of instdeps beside it on the same lists),
# with a stand-in converter installed under the converters' names in each
# test's working directory.
add_executable(fake_converter fake_converter.cpp)
# A sox that copies the sound file to tmp.raw (also for the Windows zip's
# test).
add_executable(sox_stand_in sox_stand_in.cpp)

# instreport beside them where it is built: one table of lists checks that
# the three programs that read a list give one verdict.
set(instlist_cli_programs instlist fake_converter sox_stand_in instdeps)
if(TARGET instreport)
  list(APPEND instlist_cli_programs instreport)
endif()
quavi_cli_tests(instlist_cli_tests PREFIX "instlist_cli."
  SOURCES instlist_test.cpp
  PROGRAMS ${instlist_cli_programs})

# Black-box tests of instdeps.
quavi_cli_tests(instdeps_cli_tests PREFIX "instdeps_cli."
  SOURCES instdeps_test.cpp
  PROGRAMS instdeps
  DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}")

# A wav line whose sox ran out of room on a real small file system (a tmpfs
# of 32 KiB in a user and mount namespace of its own), with the real sox.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME instlist.short_sample_on_a_full_disk
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/short_sample_test.sh
            $<TARGET_FILE:instlist> $<TARGET_FILE:pcm2qsm>)
  set_tests_properties(instlist.short_sample_on_a_full_disk PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS cli)
endif()
