# cmake -DNM=<nm> -DOBJDUMP=<objdump> -DWINDOWS=<bool> -DPROGRAM=<file>
#       -DCONTROL=<file> -P no_converter_start_test.cmake
# Fails when PROGRAM holds instlist's code that starts converters
# (platform::RunProgram), or could start a program at all: it imports a
# function of the system that does (an ELF file: posix_spawn, fork, exec*,
# system, popen; a Windows one: CreateProcess*, ShellExecute*, WinExec and
# the C runtime's spawn, exec, system and popen). CONTROL, instlist itself,
# must show both, so the check is seen to find what it looks for.
if(WINDOWS)
  set(importCommand ${OBJDUMP} -p)
  # objdump lists each import as "<address> <hint> <name>" on a line of its
  # own.
  set(startPattern "[ \t](CreateProcess[A-Za-z]*|ShellExecute[A-Za-z]*|WinExec|_w?spawn[lv][a-z]*|_w?exec[lv][a-z]*|_?w?system|_?w?popen)\r?\n")
else()
  set(importCommand ${NM} -D --undefined-only)
  # nm lists each import as "U <name>@<version>".
  set(startPattern "U (posix_spawnp?|fork|vfork|_Fork|clone|clone3|execl|execle|execlp|execv|execve|execvp|execvpe|fexecve|system|popen)(@|\n)")
endif()

# Sets <file>_code and <file>_import to what FILE's symbols and imports
# show of starting a program.
foreach(file PROGRAM CONTROL)
  execute_process(COMMAND ${NM} -C ${${file}}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${${file}}")
  endif()
  string(REGEX MATCH "platform::RunProgram\\(" ${file}_code "${symbols}")
  execute_process(COMMAND ${importCommand} ${${file}}
    OUTPUT_VARIABLE imports RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${importCommand} could not read ${${file}}")
  endif()
  set(${file}_import "")
  if(imports MATCHES "${startPattern}")
    set(${file}_import "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(PROGRAM_code)
  message(FATAL_ERROR "${PROGRAM} holds the code that starts converters")
endif()
if(PROGRAM_import)
  message(FATAL_ERROR "${PROGRAM} imports a function that starts programs: ${PROGRAM_import}")
endif()
if(NOT CONTROL_code OR NOT CONTROL_import)
  message(FATAL_ERROR "${CONTROL} shows no code or import that starts converters: the check sees nothing")
endif()
message(STATUS "${PROGRAM} holds no code that starts converters and imports no function that starts programs (${CONTROL} imports ${CONTROL_import})")
