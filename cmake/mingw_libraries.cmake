# The Windows build's own libgme and libopus, compiled from Debian's source
# tarballs (cmake/mingw_sources.cmake finds or fetches them) with the same
# MinGW-w64 compilers, for instpreview and instreport.
#
#   libgme   LGPL-2.1: a DLL, libgme.dll, shipped beside the programs with
#            its licence text, so that it can be replaced.
#   libopus  BSD: linked statically.
#
# Both are built as Debian builds them: libgme with its defaults (no UBSan),
# libopus with custom modes, at -O2. Sets QUAVI_WINDOWS_LIBRARIES ON when
# both tarballs are there, and then GME_INCLUDE_DIR, GME_LIBRARY,
# OPUS_INCLUDE_DIR and OPUS_LIBRARY as the Linux build finds them on the
# system (the libraries are imported targets built before whatever links
# them); otherwise OFF, with one configure line that says what is missing.
include(${CMAKE_CURRENT_LIST_DIR}/mingw_sources.cmake)
include(ExternalProject)

# libgme.dll beside every program and test program of the build tree that
# may load it (Windows looks for a DLL beside the .exe first). Called once
# every folder is added.
function(quavi_copy_gme_dll)
  set(folders ${PROJECT_SOURCE_DIR})
  set(outputs)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        get_property(binary DIRECTORY ${folder} PROPERTY BINARY_DIR)
        list(APPEND outputs ${binary}/libgme.dll)
        break()
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES outputs)
  foreach(output ${outputs})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin/libgme.dll ${output}
      DEPENDS quavi_gme_build ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin/libgme.dll
      VERBATIM)
  endforeach()
  add_custom_target(quavi_gme_dll ALL DEPENDS ${outputs})
  add_dependencies(quavi_gme quavi_gme_dll)
endfunction()

# The zip's part of the libraries: libgme.dll beside the programs, and both
# licence texts (CR LF) in licences\, staged in <stage> and installed in
# <component>.
function(quavi_install_windows_libraries stage component)
  set(texts)
  foreach(pair "${QUAVI_GME_LICENCE};libgme.txt" "${QUAVI_OPUS_LICENCE};libopus.txt")
    list(GET pair 0 input)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${stage}/licences/${name}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${stage}/licences/${name}
              -P ${PROJECT_SOURCE_DIR}/cmake/mingw_crlf_copy.cmake
      DEPENDS quavi_gme_build quavi_opus_build
              ${PROJECT_SOURCE_DIR}/cmake/mingw_crlf_copy.cmake
      VERBATIM)
    list(APPEND texts ${stage}/licences/${name})
  endforeach()
  add_custom_target(quavi_windows_licences ALL DEPENDS ${texts})
  install(FILES ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin/libgme.dll DESTINATION .
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${texts} DESTINATION licences
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# README.txt's words on instpreview and instreport: into <programs> a
# paragraph on them (or on why this zip has them not), into <libraries> the
# section on the libraries, their licences and where their sources come from.
function(quavi_windows_readme_libraries programs libraries)
  if(NOT QUAVI_WINDOWS_LIBRARIES)
    set(${programs} "instpreview and instreport (sound previews and the HTML report of a list)\r
are not in this zip: it was built without the libraries they need." PARENT_SCOPE)
    set(${libraries} "" PARENT_SCOPE)
    return()
  endif()
  set(programs_text "instpreview.exe renders an FM instrument or sample as a WAV file, and
instreport.exe writes one HTML page of an instrument list with a player of
every instrument (docs\\instpreview.txt, docs\\instreport.txt). Both play
FM instruments on libgme's emulated sound chip, libgme.dll, which must stay
beside them.")
  set(libraries_text "

Libraries
---------

libgme.dll is libgme (game-music-emu) 0.6.3, under the GNU Lesser General
Public License 2.1 (licences\\libgme.txt); you may replace it with your
own build of the same version. instreport.exe holds libopus 1.3.1, which
encodes its sound previews, under a BSD licence (licences\\libopus.txt).
Both are built unchanged from Debian's source packages, found on every
Debian mirror under these names:

  pool/main/g/game-music-emu/${QUAVI_GME_SOURCE_NAME}
    SHA-256 ${QUAVI_GME_SOURCE_SHA256}
  pool/main/o/opus/${QUAVI_OPUS_SOURCE_NAME}
    SHA-256 ${QUAVI_OPUS_SOURCE_SHA256}")
  # configure_file gives CR LF to the template's lines, not to the lines
  # of what it puts in.
  string(REPLACE "\n" "\r\n" programs_text "${programs_text}")
  string(REPLACE "\n" "\r\n" libraries_text "${libraries_text}")
  set(${programs} "${programs_text}" PARENT_SCOPE)
  set(${libraries} "${libraries_text}" PARENT_SCOPE)
endfunction()


set(QUAVI_WINDOWS_LIBRARIES OFF)
set(why)
foreach(library gme opus)
  quavi_library_source(${library})
  if(NOT ${library}_SOURCE)
    set(why ${${library}_SOURCE_WHY})
    break()
  endif()
endforeach()
if(why)
  message(STATUS "instpreview and instreport are left out of the Windows build: ${why}")
  return()
endif()
set(QUAVI_WINDOWS_LIBRARIES ON)

set(QUAVI_WINDOWS_LIBRARIES_DIR ${PROJECT_BINARY_DIR}/windows_libraries)
file(MAKE_DIRECTORY ${QUAVI_WINDOWS_LIBRARIES_DIR}/include ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin ${QUAVI_WINDOWS_LIBRARIES_DIR}/lib)
set(flags -O2)
set(common_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_INSTALL_PREFIX=${QUAVI_WINDOWS_LIBRARIES_DIR}
  -DCMAKE_BUILD_TYPE=
  -DCMAKE_C_FLAGS=${flags}
  -DCMAKE_CXX_FLAGS=${flags}
  -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
  -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  # libgme asks for CMake 2.6; newer CMake wants at least 3.5 said.
  -DCMAKE_POLICY_VERSION_MINIMUM=3.5
  -Wno-dev)

# libgme.dll carries its C++ runtime (statically linked), so it needs no
# other DLL than the programs do.
ExternalProject_Add(quavi_gme_build
  URL ${gme_SOURCE}
  URL_HASH SHA256=${gme_SOURCE_SHA256}
  DOWNLOAD_NO_PROGRESS ON
  DOWNLOAD_EXTRACT_TIMESTAMP ON
  PREFIX ${PROJECT_BINARY_DIR}/windows_libraries_build/gme
  CMAKE_ARGS ${common_args}
    -DBUILD_SHARED_LIBS=ON
    -DENABLE_UBSAN=OFF
    "-DCMAKE_SHARED_LINKER_FLAGS=-static -static-libgcc -static-libstdc++"
  BUILD_BYPRODUCTS ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin/libgme.dll ${QUAVI_WINDOWS_LIBRARIES_DIR}/lib/libgme.dll.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

# libopus with its own configure script, as Debian builds it (the CMake
# files of its 1.3.1 tarball are incomplete), compiled on every core (make
# without a job count compiles one file at a time).
string(JOIN " " opus_cc ${CMAKE_C_COMPILER_LAUNCHER} ${CMAKE_C_COMPILER})
cmake_host_system_information(RESULT opus_jobs QUERY NUMBER_OF_LOGICAL_CORES)
ExternalProject_Add(quavi_opus_build
  URL ${opus_SOURCE}
  URL_HASH SHA256=${opus_SOURCE_SHA256}
  DOWNLOAD_NO_PROGRESS ON
  DOWNLOAD_EXTRACT_TIMESTAMP ON
  PREFIX ${PROJECT_BINARY_DIR}/windows_libraries_build/opus
  CONFIGURE_COMMAND <SOURCE_DIR>/configure
    --host=x86_64-w64-mingw32 --prefix=${QUAVI_WINDOWS_LIBRARIES_DIR}
    --enable-custom-modes --disable-shared --enable-static
    --disable-doc --disable-extra-programs
    # No stack protector or extra run-time checks; the configure script
    # still builds with _FORTIFY_SOURCE, whose checked memcpy and memset
    # MinGW-w64 keeps in libssp (linked statically below).
    --disable-stack-protector --disable-hardening
    "CC=${opus_cc}" CFLAGS=${flags}
  BUILD_COMMAND make -j${opus_jobs}
  INSTALL_COMMAND make install
  BUILD_BYPRODUCTS ${QUAVI_WINDOWS_LIBRARIES_DIR}/lib/libopus.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

add_library(quavi_gme SHARED IMPORTED GLOBAL)
set_target_properties(quavi_gme PROPERTIES
  IMPORTED_LOCATION ${QUAVI_WINDOWS_LIBRARIES_DIR}/bin/libgme.dll
  IMPORTED_IMPLIB ${QUAVI_WINDOWS_LIBRARIES_DIR}/lib/libgme.dll.a)
add_dependencies(quavi_gme quavi_gme_build)
add_library(quavi_opus STATIC IMPORTED GLOBAL)
set_target_properties(quavi_opus PROPERTIES
  IMPORTED_LOCATION ${QUAVI_WINDOWS_LIBRARIES_DIR}/lib/libopus.a
  INTERFACE_LINK_LIBRARIES ssp)
add_dependencies(quavi_opus quavi_opus_build)

# What preview/ and report/ look for on Linux, found here.
set(GME_INCLUDE_DIR ${QUAVI_WINDOWS_LIBRARIES_DIR}/include CACHE PATH "libgme's headers" FORCE)
set(GME_LIBRARY quavi_gme CACHE STRING "libgme" FORCE)
set(OPUS_INCLUDE_DIR ${QUAVI_WINDOWS_LIBRARIES_DIR}/include CACHE PATH "libopus's headers" FORCE)
set(OPUS_LIBRARY quavi_opus CACHE STRING "libopus" FORCE)

# Licences and where the sources come from, for the zip and README.txt.
set(QUAVI_GME_SOURCE_NAME ${gme_SOURCE_NAME})
set(QUAVI_GME_SOURCE_SHA256 ${gme_SOURCE_SHA256})
set(QUAVI_OPUS_SOURCE_NAME ${opus_SOURCE_NAME})
set(QUAVI_OPUS_SOURCE_SHA256 ${opus_SOURCE_SHA256})
ExternalProject_Get_Property(quavi_gme_build SOURCE_DIR)
set(QUAVI_GME_LICENCE ${SOURCE_DIR}/license.txt)
ExternalProject_Get_Property(quavi_opus_build SOURCE_DIR)
set(QUAVI_OPUS_LICENCE ${SOURCE_DIR}/COPYING)
set_source_files_properties(${QUAVI_GME_LICENCE} ${QUAVI_OPUS_LICENCE}
  PROPERTIES GENERATED ON)
