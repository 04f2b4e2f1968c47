# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers.
#
#   cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The -posix variants are used because GoogleTest needs std::mutex and
# std::thread, which the default (win32) thread model of these compilers
# lacks. Programs are linked statically (see the top-level CMakeLists.txt),
# so each .exe runs without any DLL beside it. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUAVI_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUAVI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUAVI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUAVI_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUAVI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Console programs (no -mwindows), run by CTest through Wine, by a runner
# that starts a program once more when Wine did not start it.
find_program(QUAVI_WINE NAMES wine wine64)
if(QUAVI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-test-run ${QUAVI_WINE})
endif()

# Test executables are listed when CTest runs (through Wine), not while
# building, so a build needs no Wine at all.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Links with LLVM's linker, lld, when it is installed: the MinGW-w64 GNU
# linker takes about four seconds for each statically linked executable,
# lld a tenth of that, and a build with its tests links some thirty. These
# compilers are configured with a fixed path to the GNU linker, which
# -fuse-ld does not change; a specs file that names lld as the program the
# driver links with does, and lld takes the same command line in its MinGW
# mode.
find_program(QUAVI_MINGW_LLD ld.lld)
if(QUAVI_MINGW_LLD)
  set(quavi_lld_specs ${CMAKE_BINARY_DIR}/mingw-lld.specs)
  file(CONFIGURE OUTPUT ${quavi_lld_specs} CONTENT "*linker:\n${QUAVI_MINGW_LLD}\n\n")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " \"-specs=${quavi_lld_specs}\"")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " \"-specs=${quavi_lld_specs}\"")
endif()
