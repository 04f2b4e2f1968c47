# Black-box tests of instlist that only mean something on Windows: the
# console bytes, command lines that cmd.exe would act on, paths with spaces,
# where converters are looked for, exception statuses, and command lines
# under a double-byte code page.
if(WIN32)
  add_executable(windows_echo_converter windows_echo_converter.cpp)

  quavi_cli_tests(instlist_windows_tests PREFIX "windows."
    SOURCES windows_test.cpp
    PROGRAMS instlist instdeps windows_echo_converter
    DEFINITIONS ECHO_CONVERTER_EXE="$<TARGET_FILE:windows_echo_converter>"
                BATCH_DOCS="${PROJECT_SOURCE_DIR}/packaging/README.txt.in|${PROJECT_SOURCE_DIR}/README.md"
    LABEL windows)

  # Under Wine the locale picks the ANSI code page: ja_JP gives 932.
  quavi_cli_tests(instlist_windows_dbcs_tests PREFIX "windows.cp932."
    SOURCES windows_dbcs_test.cpp
    PROGRAMS instlist pcm2qsm windows_echo_converter
    DEFINITIONS ECHO_CONVERTER_EXE="$<TARGET_FILE:windows_echo_converter>"
    LABEL windows
    PROPERTIES ENVIRONMENT "LC_ALL=ja_JP.UTF-8")
endif()

# Messages every program gives alike on Windows.
if(WIN32)
  set(message_programs instlist instdeps celltranspose png2cells cells2png
      vgi2qfm tfi2qfm pcm2qsm)
  if(TARGET instpreview AND TARGET instreport)
    list(APPEND message_programs instpreview instreport)
  endif()
  quavi_cli_tests(windows_messages_tests PREFIX "windows."
    SOURCES windows_messages_test.cpp
    PROGRAMS ${message_programs}
    LABEL windows
    # Wine's ANSI code page 1252, which has no Cyrillic or CJK letters.
    PROPERTIES ENVIRONMENT "LC_ALL=en_US.UTF-8")
endif()

# Names in any characters on the command line of every program but instlist
# and instdeps, and the list's ANSI names that instlist hands on to the
# converters.
if(WIN32)
  set(unicode_programs celltranspose png2cells cells2png vgi2qfm tfi2qfm pcm2qsm)
  if(TARGET instpreview AND TARGET instreport)
    list(APPEND unicode_programs instpreview instreport)
  endif()
  quavi_cli_tests(windows_unicode_names_tests PREFIX "windows."
    SOURCES windows_unicode_names_test.cpp
    PROGRAMS instlist ${unicode_programs}
    DEFINITIONS EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
    LABEL windows
    # Wine's ANSI code page 1252, which has no Cyrillic or CJK letters, over
    # Unix file names in UTF-8, which hold any name (C.UTF-8 is there on
    # every system; a locale that is not, Wine names files in ASCII).
    PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
endif()

# The manifest in every program of the zip, read from the built .exe files.
if(WIN32)
  set(manifest_programs)
  foreach(program ${QUAVI_PROGRAMS})
    list(APPEND manifest_programs $<TARGET_FILE:${program}>)
  endforeach()
  list(JOIN manifest_programs "|" manifest_programs)
  add_test(NAME windows.ProgramsDeclareLongPathAwareness
    COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=${manifest_programs}"
            -P ${CMAKE_CURRENT_LIST_DIR}/manifest_test.cmake)
  set_tests_properties(windows.ProgramsDeclareLongPathAwareness PROPERTIES LABELS windows)
endif()

# The runner that starts the Windows tests under Wine starts a program once
# more only when Wine did not start it; checked natively, with a stand-in
# for Wine.
if(NOT WIN32 AND NOT QUAVI_INSTRUMENTED)
  add_test(NAME windows.runner.StartsAgainOnlyWhatWineDidNotStart
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_test_run_test.sh
            ${PROJECT_SOURCE_DIR}/scripts/lib/wine-test-run)
  set_tests_properties(windows.runner.StartsAgainOnlyWhatWineDidNotStart
    PROPERTIES LABELS cli)
endif()

# How the Windows build finds or fetches the source tarballs of its
# libraries (run on any build: it needs CMake only, and no network).
add_test(NAME package.windows_sources
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows_sources_test.sh
          ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/windows-sources-test)
set_tests_properties(package.windows_sources PROPERTIES LABELS package)
