# One table of what every program's command line has in common, run against
# every program this build declares (quavi_program()); the test fails when a
# declared program has no row in the table.
quavi_programs(command_line_programs)
list(JOIN command_line_programs "," declared_programs)
quavi_cli_tests(command_line_conventions_tests PREFIX "conventions."
  SOURCES command_line_conventions_test.cpp
  PROGRAMS ${command_line_programs}
  DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}"
              QUAVI_DECLARED_PROGRAMS="${declared_programs}")
