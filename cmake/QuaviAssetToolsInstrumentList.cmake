# quavi_add_instrument_list(<target> <list> <outdir> <basedir> [ALL]
#                           [SOX <path>])
#
# Adds the custom target <target> that runs
#
#   instlist <list> <outdir> <basedir>
#
# With ALL the target is part of the default build (as add_custom_target's
# ALL); without it, it runs when it is built by name or when a target that
# depends on it is built (add_dependencies(game <target>)).
#
# in the current binary directory, and only when something it reads or
# starts has changed (the list, a source file a line names, or a converter)
# or a file it converted or copied is missing. instdeps writes the
# dependency file of the run just before it, which make and Ninja read back
# (DEPFILE). It runs with --cmake: CMake rewrites the file for Ninja with '$'
# and '#' unescaped, so a list naming a file with either is refused (one
# line naming the list line) under every generator alike.
#
# <list> and <basedir> are taken relative to the current source directory;
# the converted and copied files and the pointer list go where instlist puts
# them, into <basedir>/<outdir>. The target's property QUAVI_POINTER_LIST
# holds the pointer list's path (with '/' on every platform).
#
# The binary directory gets the tool/ directory instlist starts its
# converters from: links to (on Windows, copies of) the installed converters,
# and sox: the one given with SOX, else the one found on the PATH (on
# Windows, sox is only laid out when given).
#
# instlist uses tool/ and the scratch file tmp.raw of its current directory,
# so the lists of one directory are converted one after the other.
function(quavi_add_instrument_list target list outdir basedir)
  cmake_parse_arguments(PARSE_ARGV 4 arg "ALL" "SOX" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
      "quavi_add_instrument_list: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  cmake_path(ABSOLUTE_PATH list BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    NORMALIZE OUTPUT_VARIABLE list_path)
  cmake_path(ABSOLUTE_PATH basedir BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    NORMALIZE OUTPUT_VARIABLE base_path)
  cmake_path(APPEND base_path "${outdir}" "quavilist.68k"
    OUTPUT_VARIABLE pointer_list)
  set(work "${CMAKE_CURRENT_BINARY_DIR}")
  set(depfile "${work}/${target}.quavilist.d")

  # tool/: the converters instlist starts, under the names it starts them by.
  set(tool "${work}/tool")
  file(MAKE_DIRECTORY "${tool}")
  set(sox "${arg_SOX}")
  if(NOT sox AND NOT WIN32)
    find_program(QUAVI_SOX sox)
    if(NOT QUAVI_SOX)
      message(FATAL_ERROR
        "quavi_add_instrument_list: sox not found (install it, or pass SOX <path>)")
    endif()
    set(sox "${QUAVI_SOX}")
  endif()
  set(tool_files)
  foreach(program vgi2qfm tfi2qfm pcm2qsm sox)
    if(program STREQUAL "sox")
      if(NOT sox)
        continue()
      endif()
      set(from "${sox}")
    else()
      get_target_property(from QuaviAssetTools::${program} IMPORTED_LOCATION)
    endif()
    set(to "${tool}/${program}${CMAKE_EXECUTABLE_SUFFIX}")
    if(WIN32)
      # Copied at build time, so a converter installed anew is copied again.
      add_custom_command(OUTPUT "${to}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${to}"
        DEPENDS "${from}"
        VERBATIM)
      list(APPEND tool_files "${to}")
    else()
      # A link: make and Ninja see the time of the program it leads to.
      file(CREATE_LINK "${from}" "${to}" SYMBOLIC)
    endif()
  endforeach()

  # Paths in the dependency file are relative to the binary directory, which
  # is where instdeps and instlist run.
  add_custom_command(OUTPUT "${pointer_list}"
    COMMAND QuaviAssetTools::instdeps --cmake "${list_path}" "${outdir}" "${base_path}"
            "${depfile}"
    COMMAND QuaviAssetTools::instlist "${list_path}" "${outdir}" "${base_path}"
    DEPENDS "${list_path}" ${tool_files}
    DEPFILE "${depfile}"
    WORKING_DIRECTORY "${work}"
    COMMENT "instlist ${list}"
    VERBATIM)
  set(all)
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS "${pointer_list}")
  set_target_properties(${target} PROPERTIES QUAVI_POINTER_LIST "${pointer_list}")

  # One run at a time in a directory: they share tool/ and tmp.raw.
  get_property(previous DIRECTORY PROPERTY QUAVI_LAST_INSTRUMENT_LIST)
  if(previous)
    add_dependencies(${target} ${previous})
  endif()
  set_property(DIRECTORY PROPERTY QUAVI_LAST_INSTRUMENT_LIST ${target})
endfunction()
