# Black-box tests of png2cells and cells2png, built where they are (libpng).
# png_file (cell_pictures) makes the test PNGs and reads the pictures back.
if(TARGET png2cells)
  quavi_cli_tests(sprite_tools_cli_tests PREFIX "sprite_tools_cli."
    SOURCES sprite_tools_test.cpp
    PROGRAMS png2cells cells2png celltranspose
    LIBRARIES cell_pictures
    DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}")
endif()
