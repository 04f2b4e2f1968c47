# The example game (examples/game) built from this build tree installed into
# a temporary prefix: with CMake and Ninja, CMake and make, and the plain
# Makefile; and the dependency file checked against a traced instlist run.
# Each reports itself skipped when a tool it needs is missing.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(mode ninja make makefile strace)
    add_test(NAME examples.${mode}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/examples_test.sh ${mode}
              ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(examples.${mode} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS examples COST 20
      FIXTURES_REQUIRED plain_install)
  endforeach()
endif()

# Names with spaces, '$', '#' and brackets in instdeps' dependency file, read
# back by real make and Ninja, and through the CMake function under both
# generators.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(mode make ninja cmake-make cmake-ninja)
    add_test(NAME examples.depfile_names.${mode}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/depfile_names_test.sh ${mode}
              $<TARGET_FILE:instdeps> $<TARGET_FILE:instlist> ${PROJECT_SOURCE_DIR})
    set_tests_properties(examples.depfile_names.${mode} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS examples)
  endforeach()
endif()

# A failed instlist run is run again by the next build, with the example
# Makefile, Ninja and the CMake function under both generators.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(mode makefile ninja cmake-make cmake-ninja)
    add_test(NAME examples.failed_build.${mode}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/failed_build_test.sh ${mode}
              $<TARGET_FILE:instdeps> $<TARGET_FILE:instlist> ${PROJECT_SOURCE_DIR})
    set_tests_properties(examples.failed_build.${mode} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS examples)
  endforeach()
endif()
