# The one table of output rules, run against every program that writes a
# file (the sprite tools, instpreview and instreport where they are built);
# instdeps only meets the failures every program reports alike.
set(output_rules_programs instlist instdeps vgi2qfm tfi2qfm pcm2qsm celltranspose)
if(TARGET png2cells)
  list(APPEND output_rules_programs png2cells cells2png)
endif()
foreach(program instpreview instreport)
  if(TARGET ${program})
    list(APPEND output_rules_programs ${program})
  endif()
endforeach()
# Each test runs every program many times: CTest starts them early (COST),
# so a run does not end waiting on one of them.
# The fault-injection library fails calls of a program writing in place.
if(TARGET fault_inject)
  list(APPEND output_rules_programs fault_inject)
endif()
quavi_cli_tests(output_rules_tests PREFIX "output_rules."
  SOURCES output_rules_test.cpp
  PROGRAMS ${output_rules_programs}
  PROPERTIES COST 20)
