# libFuzzer targets (QUAVI_FUZZ). They need clang: the whole build is then
# compiled with coverage instrumentation and the sanitizers (the top-level
# CMakeLists.txt adds those), and each target links libFuzzer's driver. The
# rest of the build, tests included, works as in any sanitizer build: the
# suite builds its sanitizer tests and the fuzz targets in one tree. With
# another compiler the targets are skipped.
option(QUAVI_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(QUAVI_FUZZ_TARGETS OFF)
if(QUAVI_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(QUAVI_FUZZ_TARGETS ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  else()
    message(STATUS "QUAVI_FUZZ: the fuzz targets need clang with libFuzzer, "
                   "the compiler is ${CMAKE_CXX_COMPILER_ID}; skipping them "
                   "(configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
endif()

# quavi_fuzz_target(<name> <library>...): the fuzz target <name> from
# <name>.cpp in the current directory, linked with the libraries it tests.
function(quavi_fuzz_target name)
  if(NOT QUAVI_FUZZ_TARGETS)
    return()
  endif()
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
