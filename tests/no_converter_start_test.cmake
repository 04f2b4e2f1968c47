# cmake -DNM=<nm> -DPROGRAM=<file> -DCONTROL=<file>
#       -P no_converter_start_test.cmake
# Fails when PROGRAM holds instlist's code that starts converters
# (platform::RunProgram). CONTROL, instlist itself, must hold it, so the
# check is seen to find what it looks for.
set(pattern "platform::RunProgram\\(")
foreach(file PROGRAM CONTROL)
  execute_process(COMMAND ${NM} -C ${${file}}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${${file}}")
  endif()
  string(REGEX MATCH "${pattern}" found "${symbols}")
  set(${file}_found "${found}")
endforeach()
if(PROGRAM_found)
  message(FATAL_ERROR "${PROGRAM} holds the code that starts converters")
endif()
if(NOT CONTROL_found)
  message(FATAL_ERROR "${CONTROL} holds no code that starts converters: the check sees nothing")
endif()
message(STATUS "${PROGRAM} holds no code that starts converters")
