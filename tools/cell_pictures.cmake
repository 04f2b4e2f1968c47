# png2cells and cells2png: sprite art in indexed-colour PNG turned into cells,
# and cell files drawn as pictures. They read and write PNG with libpng, which
# the Windows cross build does not have; there they are left out.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PNG)
endif()

if(PNG_FOUND)
  add_library(cell_pictures STATIC
    cell_command_line.cpp
    cell_image.cpp
    png_file.cpp)
  target_include_directories(cell_pictures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(cell_pictures PUBLIC converters PNG::PNG)

  foreach(program png2cells cells2png)
    add_executable(${program} ${program}.cpp)
    target_link_libraries(${program} PRIVATE cell_pictures)
  endforeach()
  install(TARGETS png2cells cells2png RUNTIME DESTINATION bin)

  # Draws examples/sprite/sheet.png; run by hand when the art changes.
  add_executable(draw_sprite_sheet ${PROJECT_SOURCE_DIR}/examples/sprite/draw_sheet.cpp)
  target_link_libraries(draw_sprite_sheet PRIVATE cell_pictures)

  if(QUAVI_BUILD_TESTS)
    add_executable(cell_pictures_test
      cell_command_line_test.cpp
      cell_image_test.cpp
      png_file_test.cpp)
    # The transposition itself checks that the two sprite orders fit together.
    target_link_libraries(cell_pictures_test PRIVATE
      cell_pictures celltranspose_core GTest::gtest_main)
    gtest_discover_tests(cell_pictures_test DISCOVERY_MODE PRE_TEST)
  endif()
elseif(CMAKE_CROSSCOMPILING)
  message(STATUS "png2cells and cells2png are left out: no libpng for this cross build")
else()
  message(STATUS "png2cells and cells2png are left out: libpng not found (Debian package libpng-dev)")
endif()
