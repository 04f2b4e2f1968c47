# One table of what every program's command line has in common, run against
# every program (the sprite tools, instpreview and instreport where they are
# built).
set(command_line_programs instlist instdeps vgi2qfm tfi2qfm pcm2qsm celltranspose)
if(TARGET png2cells)
  list(APPEND command_line_programs png2cells cells2png)
endif()
foreach(program instpreview instreport)
  if(TARGET ${program})
    list(APPEND command_line_programs ${program})
  endif()
endforeach()
quavi_cli_tests(command_line_conventions_tests PREFIX "conventions."
  SOURCES command_line_conventions_test.cpp
  PROGRAMS ${command_line_programs}
  DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}")
