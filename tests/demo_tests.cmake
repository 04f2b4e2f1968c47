# End-to-end test of the example project: instlist with the real sox and the
# bundled converters, the sprite sheet through png2cells and celltranspose,
# then the 68000 assembler and linker, and the binary checked byte for byte.
# It reports itself skipped when sox or the assembler is not installed; it
# needs the sprite tools, so it is built where they are (libpng).
if(TARGET instlist AND TARGET png2cells AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  quavi_cli_tests(demo_end_to_end_tests PREFIX "demo."
    SOURCES demo_test.cpp
    PROGRAMS instlist vgi2qfm tfi2qfm pcm2qsm png2cells cells2png celltranspose
    LIBRARIES cell_pictures instlist_core
    DEFINITIONS EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
endif()
