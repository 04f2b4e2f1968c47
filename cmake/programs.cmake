# quavi_program(<name> [TOOL] [ZIP] SOURCES <file>... [LIBRARIES <library>...])
#
# Declares one program the project ships, in the one place it is named:
#   SOURCES, LIBRARIES  what it is built of;
#   TOOL                it is a converter instlist starts as tool\<name>:
#                       linked in lib/quavi-asset-tools/tool on Linux and
#                       put under tool\ in the Windows zip;
#   ZIP                 it ships in the Windows zip (at the top, or under
#                       tool\ with TOOL).
# Its manual page is docs/man/<name>.1, which must exist.
#
# The program is installed into bin, and its name is added to the global
# lists the rest of the build reads (quavi_programs() below): the install of
# the manual pages, the Debian package and the Windows zip
# (cmake/packaging.cmake), the CMake package's list of programs, and the
# tests of every program (the command-line conventions, the package tests).
# A program that is built only where what it needs is found is declared only
# there; nothing else has to know.
function(quavi_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TOOL;ZIP" "" "SOURCES;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "quavi_program(${name}): SOURCES missing, or unexpected "
                        "arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(page ${PROJECT_SOURCE_DIR}/docs/man/${name}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "quavi_program(${name}): no manual page docs/man/${name}.1")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY QUAVI_PROGRAMS ${name})
  if(arg_TOOL)
    set_property(GLOBAL APPEND PROPERTY QUAVI_TOOLS ${name})
  endif()
  if(arg_ZIP)
    set_property(GLOBAL APPEND PROPERTY QUAVI_ZIP_PROGRAMS ${name})
  endif()
endfunction()

# quavi_programs(<variable> [TOOLS | ZIP]): the names of the programs declared
# so far, in the order of their declaration: all of them, the converters
# instlist starts (TOOLS), or those that ship in the Windows zip (ZIP).
function(quavi_programs variable)
  set(property QUAVI_PROGRAMS)
  if(ARGV1 STREQUAL "TOOLS")
    set(property QUAVI_TOOLS)
  elseif(ARGV1 STREQUAL "ZIP")
    set(property QUAVI_ZIP_PROGRAMS)
  elseif(ARGC GREATER 1)
    message(FATAL_ERROR "quavi_programs: unknown set ${ARGV1}")
  endif()
  get_property(names GLOBAL PROPERTY ${property})
  set(${variable} ${names} PARENT_SCOPE)
endfunction()
