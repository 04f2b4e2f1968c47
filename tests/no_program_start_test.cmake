# cmake -DDUMP=<nm or objdump> -DPE=<ON/OFF> -DPROGRAM=<file> -DCONTROL=<file>
#       -P no_program_start_test.cmake
# Fails when PROGRAM imports a function that starts another program
# (posix_spawn, fork or exec* from the C library; CreateProcess on
# Windows). CONTROL, a program that starts converters, must import one, so
# the check is seen to find what it looks for.
if(PE)
  set(args -p)
  set(pattern "CreateProcess[AW]")
else()
  set(args -D --undefined-only)
  set(pattern "[ \t](posix_spawnp?|fork|vfork|execl|execlp|execle|execv|execvp|execvpe|execve)(@|\n|$)")
endif()
foreach(file PROGRAM CONTROL)
  execute_process(COMMAND ${DUMP} ${args} ${${file}}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DUMP} could not read ${${file}}")
  endif()
  string(REGEX MATCH "${pattern}" found "${symbols}")
  set(${file}_found "${found}")
endforeach()
if(PROGRAM_found)
  message(FATAL_ERROR "${PROGRAM} imports ${CMAKE_MATCH_1}: it links code that starts programs")
endif()
if(NOT CONTROL_found)
  message(FATAL_ERROR "${CONTROL} imports no function that starts a program: the check sees nothing")
endif()
message(STATUS "${PROGRAM} starts no program")
