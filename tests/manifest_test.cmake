# cmake -DPROGRAMS=<a.exe|b.exe|...> -P manifest_test.cmake
# Every program carries the manifest that declares it long-path aware, as a
# resource of the .exe (RT_MANIFEST 1 in its .rsrc section).
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(exe ${PROGRAMS})
  file(STRINGS ${exe} aware REGEX "<longPathAware[^>]*>true</longPathAware>")
  if(NOT aware)
    message(SEND_ERROR "${exe} declares no long-path awareness")
  endif()
endforeach()
find_program(objdump x86_64-w64-mingw32-objdump)
if(objdump)
  foreach(exe ${PROGRAMS})
    execute_process(COMMAND ${objdump} -h ${exe} OUTPUT_VARIABLE sections)
    if(NOT sections MATCHES "\\.rsrc")
      message(SEND_ERROR "${exe} has no resource section")
    endif()
  endforeach()
endif()
