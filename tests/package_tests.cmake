# Tests of what users install: the manual pages, the Debian package and the
# Windows zip (cmake/packaging.cmake). The programs they expect are those the
# build declares (quavi_program()), handed on comma-separated. The long ones have a COST, so that
# CTest starts them first and a run does not end waiting on one of them.

# Each manual page renders without a single groff warning, also the pages of
# programs this build leaves out.
if(NOT CMAKE_CROSSCOMPILING)
  file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
  foreach(page ${man_pages})
    get_filename_component(name ${page} NAME_WE)
    add_test(NAME man.${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/man_page_test.sh ${page} ${PROJECT_VERSION})
    set_tests_properties(man.${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS package)
  endforeach()
endif()

# The example session of instlist in the README and in its manual page is what
# instlist prints and writes.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(doc README.md docs/man/instlist.1)
    get_filename_component(name ${doc} NAME_WE)
    add_test(NAME docs.session.${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/doc_session_test.sh ${PROJECT_SOURCE_DIR}/${doc}
              ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/examples)
    set_tests_properties(docs.session.${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS cli)
  endforeach()
endif()

# The CMake example in the README and in instdeps' manual page, run as
# printed against this tree installed. It installs the tree, as
# package.install does, so it starts after that test (install_manifest.txt).
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT QUAVI_INSTRUMENTED)
  foreach(doc README.md docs/man/instdeps.1)
    get_filename_component(name ${doc} NAME_WE)
    add_test(NAME docs.cmake_example.${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/doc_cmake_example_test.sh
              ${PROJECT_SOURCE_DIR}/${doc} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(docs.cmake_example.${name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS examples FIXTURES_REQUIRED plain_install)
  endforeach()
endif()

# The project configures and builds on a machine without GoogleTest.
if(NOT CMAKE_CROSSCOMPILING AND NOT QUAVI_INSTRUMENTED)
  add_test(NAME package.configure_without_gtest
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/configure_without_gtest_test.sh
            ${PROJECT_SOURCE_DIR} ${CMAKE_GENERATOR}
            ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  set_tests_properties(package.configure_without_gtest PROPERTIES LABELS package COST 40)
endif()

# What a plain install puts in, and the .deb made from this build tree,
# checked by lintian and run unpacked. Not in the sanitizer build: its
# programs are not what a package ships.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT QUAVI_INSTRUMENTED)
  quavi_programs(programs)
  quavi_programs(tools TOOLS)
  list(JOIN programs "," program_names)
  list(JOIN tools "," tool_names)
  add_test(NAME package.install
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_install_test.sh
            ${PROJECT_BINARY_DIR} ${program_names} ${tool_names})
  # The example tests install this tree too, and every install rewrites its
  # install_manifest.txt, which this test reads: they start after it.
  set_tests_properties(package.install PROPERTIES LABELS package
    FIXTURES_SETUP plain_install)

  set(built_tools)
  foreach(tool ${tools})
    list(APPEND built_tools ${tool}=$<TARGET_FILE:${tool}>)
  endforeach()
  add_test(NAME package.deb
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_deb_test.sh
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${program_names}
            $<TARGET_FILE:instlist> ${built_tools})
  set_tests_properties(package.deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS package
    COST 60)
endif()

# The zip made from this Windows build tree, run under Wine and compared with
# a run of the Linux programs of a native build tree (scripts/test-windows
# passes the native suite's).
if(WIN32)
  set(QUAVI_LINUX_BUILD_DIR "" CACHE PATH
    "Native build tree whose programs the zip test compares with")
  add_executable(sox_stand_in ${CMAKE_CURRENT_LIST_DIR}/sox_stand_in.cpp)
  quavi_programs(zip_programs ZIP)
  quavi_programs(tools TOOLS)
  set(zip_top ${zip_programs})
  list(REMOVE_ITEM zip_top ${tools})
  list(JOIN zip_top "," zip_top)
  add_test(NAME package.zip
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_zip_test.sh
            ${PROJECT_BINARY_DIR} ${zip_top} ${PROJECT_SOURCE_DIR}/examples
            $<TARGET_FILE:sox_stand_in> "${QUAVI_LINUX_BUILD_DIR}"
            "${QUAVI_WINE}" $<TARGET_EXISTS:instreport>)
  set_tests_properties(package.zip PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
    LABELS "package;windows" COST 60)
endif()
