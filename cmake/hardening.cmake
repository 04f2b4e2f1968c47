# Linux programs are built with Debian's hardening flags: fortified
# functions, the stack protector, format checks, read-only relocations bound
# at start-up (relro, bindnow); GCC makes position-independent executables by
# default. They are taken from dpkg-buildflags with every hardening feature
# on, without its -g and -O (the build type sets those) and its file prefix
# map; where dpkg-buildflags is missing, the same flags are set by hand. Not
# for the sanitizer and fuzz builds, whose instrumentation fortified
# functions would get in the way of.
option(QUAVI_HARDENING "Build with Debian's hardening flags (Linux)" ON)

if(QUAVI_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND NOT QUAVI_INSTRUMENTED)
  find_program(QUAVI_DPKG_BUILDFLAGS dpkg-buildflags)
  mark_as_advanced(QUAVI_DPKG_BUILDFLAGS)
  if(QUAVI_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${QUAVI_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
      set(quavi_hardening_${kind} ${flags})
    endforeach()
  else()
    set(quavi_hardening_CPPFLAGS -D_FORTIFY_SOURCE=2)
    set(quavi_hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(quavi_hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
  endif()
  # Fortified functions need optimisation; a Debug build goes without.
  foreach(flag ${quavi_hardening_CPPFLAGS} ${quavi_hardening_CXXFLAGS})
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(${quavi_hardening_LDFLAGS})
endif()
