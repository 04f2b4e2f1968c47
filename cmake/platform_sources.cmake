# quavi_platform_source(<target> <base>): adds <base>_win32.cpp to <target>
# when building for Windows, <base>_posix.cpp otherwise.
function(quavi_platform_source target base)
  if(WIN32)
    target_sources(${target} PRIVATE ${base}_win32.cpp)
  else()
    target_sources(${target} PRIVATE ${base}_posix.cpp)
  endif()
endfunction()
