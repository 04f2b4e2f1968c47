# The source tarballs of the libraries that the Windows build compiles
# itself (libgme and libopus), taken from Debian's archive.
#
# A tarball is looked for in the source cache first and fetched only when it
# is not there: from each Debian mirror that the machine's apt sources name
# (/etc/apt/sources.list, and the .list and .sources files of
# /etc/apt/sources.list.d), under pool/main/. Whatever is fetched or found
# must have the SHA-256 pinned here (checked against Debian's .dsc of the
# package); a cached file that does not is removed and fetched again.
#
# The cache lies outside the build tree, so a second build, or a build tree
# made anew, fetches nothing:
#   QUAVI_SOURCE_CACHE (CMake variable, else environment variable), else
#   $XDG_CACHE_HOME/quavi-asset-tools/sources, else
#   ~/.cache/quavi-asset-tools/sources.
#
# Also run as a script, to fetch or check the tarballs without configuring
# (scripts/package and the tests use that):
#   cmake [-DQUAVI_SOURCE_CACHE=DIR] [-DQUAVI_APT_DIR=DIR] -P cmake/mingw_sources.cmake
# prints one line per library and exits non-zero when one is missing.

# Each library: its Debian source package, then pairs of a file name and
# its SHA-256, tried in order. game-music-emu 0.6.3 was uploaded as an
# .orig.tar.xz (Debian 0.6.3-6) and again as an .orig.tar.gz (0.6.3-7): the
# same release, and a mirror may hold only one of them.
set(QUAVI_SOURCES_gme game-music-emu
  game-music-emu_0.6.3.orig.tar.xz aba34e53ef0ec6a34b58b84e28bf8cfbccee6585cebca25333604c35db3e051d
  game-music-emu_0.6.3.orig.tar.gz 4c5a7614acaea44e5cb1423817d2889deb82674ddbc4e3e1291614304b86fca0)
set(QUAVI_SOURCES_opus opus
  opus_1.3.1.orig.tar.gz 65b58e1e25b2a114157014736a3d9dfeaad8d41be1c8179866f144a2fb44ff9d)

# The directory of the source cache, into <out>.
function(quavi_source_cache out)
  if(QUAVI_SOURCE_CACHE)
    set(dir ${QUAVI_SOURCE_CACHE})
  elseif(DEFINED ENV{QUAVI_SOURCE_CACHE} AND NOT "$ENV{QUAVI_SOURCE_CACHE}" STREQUAL "")
    set(dir $ENV{QUAVI_SOURCE_CACHE})
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(dir $ENV{XDG_CACHE_HOME}/quavi-asset-tools/sources)
  else()
    set(dir $ENV{HOME}/.cache/quavi-asset-tools/sources)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# The http and https archive roots that apt's sources name, in their order,
# into <out>. QUAVI_APT_DIR (default /etc/apt) is where they are read.
function(quavi_debian_mirrors out)
  if(NOT QUAVI_APT_DIR)
    set(QUAVI_APT_DIR /etc/apt)
  endif()
  set(files)
  if(EXISTS ${QUAVI_APT_DIR}/sources.list)
    list(APPEND files ${QUAVI_APT_DIR}/sources.list)
  endif()
  file(GLOB parts ${QUAVI_APT_DIR}/sources.list.d/*.list
                  ${QUAVI_APT_DIR}/sources.list.d/*.sources)
  list(SORT parts)
  list(APPEND files ${parts})
  set(mirrors)
  foreach(file ${files})
    file(STRINGS ${file} lines)
    foreach(line ${lines})
      set(uris)
      if(line MATCHES "^[ \t]*deb(-src)?[ \t]+(\\[[^]]*\\][ \t]+)?([^ \t]+)")
        set(uris ${CMAKE_MATCH_3})
      elseif(line MATCHES "^[ \t]*URIs:[ \t]*(.*)$")
        string(REGEX REPLACE "[ \t]+" ";" uris "${CMAKE_MATCH_1}")
      endif()
      foreach(uri ${uris})
        if(uri MATCHES "^https?://")
          string(REGEX REPLACE "/+$" "" uri ${uri})
          list(APPEND mirrors ${uri})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES mirrors)
  set(${out} ${mirrors} PARENT_SCOPE)
endfunction()

# Finds or fetches the tarball of <library> (gme, opus). Sets <library>_SOURCE
# to its path, <library>_SOURCE_NAME and <library>_SOURCE_SHA256, or leaves
# <library>_SOURCE empty and says why in <library>_SOURCE_WHY (one line).
function(quavi_library_source library)
  set(entry ${QUAVI_SOURCES_${library}})
  list(POP_FRONT entry package)
  quavi_source_cache(cache)
  file(MAKE_DIRECTORY ${cache})

  # The cache first, for every candidate: nothing is fetched when one is there.
  set(candidates ${entry})
  set(removed)
  while(candidates)
    list(POP_FRONT candidates name hash)
    if(EXISTS ${cache}/${name})
      file(SHA256 ${cache}/${name} actual)
      if(actual STREQUAL hash)
        set(${library}_SOURCE ${cache}/${name} PARENT_SCOPE)
        set(${library}_SOURCE_NAME ${name} PARENT_SCOPE)
        set(${library}_SOURCE_SHA256 ${hash} PARENT_SCOPE)
        return()
      endif()
      file(REMOVE ${cache}/${name})
      set(removed "; the cached ${name} was removed: its SHA-256 was ${actual}, not ${hash}")
    endif()
  endwhile()

  quavi_debian_mirrors(mirrors)
  if(NOT mirrors)
    set(${library}_SOURCE "" PARENT_SCOPE)
    set(${library}_SOURCE_WHY
      "${package}'s source is not in ${cache}, and apt's sources name no http mirror to fetch it from${removed}" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING ${package} 0 1 letter)
  set(candidates ${entry})
  set(tried)
  while(candidates)
    list(POP_FRONT candidates name hash)
    list(APPEND tried ${name})
    foreach(mirror ${mirrors})
      set(url ${mirror}/pool/main/${letter}/${package}/${name})
      file(DOWNLOAD ${url} ${cache}/${name}.part
        STATUS status INACTIVITY_TIMEOUT 30 TIMEOUT 300)
      list(GET status 0 code)
      if(NOT code EQUAL 0)
        list(GET status 1 message)
        file(REMOVE ${cache}/${name}.part)
        set(why "${url}: ${message}")
        continue()
      endif()
      file(SHA256 ${cache}/${name}.part actual)
      if(NOT actual STREQUAL hash)
        file(REMOVE ${cache}/${name}.part)
        set(why "${url}: its SHA-256 is ${actual}, not ${hash}")
        continue()
      endif()
      file(RENAME ${cache}/${name}.part ${cache}/${name})
      message(STATUS "Fetched ${url} into ${cache}")
      set(${library}_SOURCE ${cache}/${name} PARENT_SCOPE)
      set(${library}_SOURCE_NAME ${name} PARENT_SCOPE)
      set(${library}_SOURCE_SHA256 ${hash} PARENT_SCOPE)
      return()
    endforeach()
  endwhile()
  list(JOIN tried " or " tried)
  set(${library}_SOURCE "" PARENT_SCOPE)
  set(${library}_SOURCE_WHY
    "${tried} is not in ${cache} and could not be fetched (${why})${removed}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quavi_debian_mirrors(mirrors)
  list(JOIN mirrors " " mirrors)
  message("mirrors: ${mirrors}")
  set(missing 0)
  foreach(library gme opus)
    quavi_library_source(${library})
    if(${library}_SOURCE)
      message("${library}: ${${library}_SOURCE}")
    else()
      message("${library}: missing: ${${library}_SOURCE_WHY}")
      set(missing 1)
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "a library's source tarball is missing")
  endif()
endif()
