# Fault injection: every program is run once per fallible call it makes, with
# exactly that call failing (a preloaded library does it, so Linux only and
# never when cross-compiling).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  add_library(fault_inject MODULE fault_inject.c)
  target_link_libraries(fault_inject PRIVATE ${CMAKE_DL_LIBS})

  quavi_cli_tests(fault_injection_tests PREFIX "fault_injection."
    SOURCES fault_injection_test.cpp
    PROGRAMS fault_inject instlist fake_converter celltranspose
             vgi2qfm tfi2qfm pcm2qsm
    LABEL faults
    PROPERTIES COST 20)  # long: started early
endif()
