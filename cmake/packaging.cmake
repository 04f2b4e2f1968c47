# What the installed tools come with, and the two packages made with CPack:
#
#   Linux:   cpack -G DEB  (from a Release build) a Debian package: programs in
#            /usr/bin, manual pages, docs, and /usr/lib/quavi-asset-tools/tool,
#            the links that make a ready tool/ directory for instlist.
#   Windows: cpack -G ZIP  (from the MinGW build) a zip whose top folder is laid
#            out as instlist.exe is run: instlist.exe, tool\*.exe, README.txt.
#
# scripts/package makes both. Included after the programs' directories, so
# the optional sprite tools are packaged when they are built.

set(QUAVI_PACKAGE_NAME quavi-asset-tools)
set(QUAVI_PACKAGE_MAINTAINER "Quavi asset tools maintainers <quavi-asset-tools@example.org>"
  CACHE STRING "Maintainer field of the Debian package (name <address>)")

set(QUAVI_CONVERTERS vgi2qfm tfi2qfm pcm2qsm)
set(QUAVI_PROGRAMS instlist instdeps celltranspose ${QUAVI_CONVERTERS})
foreach(program png2cells cells2png)
  if(TARGET ${program})
    list(APPEND QUAVI_PROGRAMS ${program})
  endif()
endforeach()
# Every program has its page docs/man/<program>.1.
set(QUAVI_MAN_PAGES ${QUAVI_PROGRAMS})

set(CPACK_PACKAGE_NAME ${QUAVI_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quavi asset tools developers")
set(CPACK_PACKAGE_CONTACT ${QUAVI_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "asset tools for the Quavi sound driver of 68000 games")
set(CPACK_PACKAGE_DESCRIPTION
  "Command-line tools for the build of a Motorola 68000 game whose music is
played by the Quavi sound driver, called from its build scripts.
instlist turns a text list of instruments into the driver's files, starting
sox and the bundled converters vgi2qfm, tfi2qfm and pcm2qsm, and writes the
assembler pointer list that embeds them. celltranspose reorders 4-bit
graphics cells in groups of 4 x 4.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The zip: the installed files of the component windows_zip only, under
  # one top folder. The ordinary install (bin/*.exe) is left as it is.
  set(zip_docs ${PROJECT_BINARY_DIR}/windows_zip)
  configure_file(packaging/README.txt.in ${zip_docs}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  foreach(doc formats.md celltranspose.md windows.md)
    configure_file(docs/${doc} ${zip_docs}/docs/${doc} @ONLY NEWLINE_STYLE CRLF)
  endforeach()

  # The manual pages as plain text, when groff is there to render them
  # (scripts/package makes sure it is).
  find_program(QUAVI_GROFF groff)
  if(QUAVI_GROFF)
    set(rendered)
    foreach(page ${QUAVI_MAN_PAGES})
      add_custom_command(OUTPUT ${zip_docs}/docs/${page}.txt
        COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/docs/man/${page}.1
                -DOUTPUT=${zip_docs}/docs/${page}.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/render_man_page.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
                ${PROJECT_SOURCE_DIR}/cmake/render_man_page.cmake
        VERBATIM)
      list(APPEND rendered ${zip_docs}/docs/${page}.txt)
    endforeach()
    add_custom_target(quavi_rendered_man_pages ALL DEPENDS ${rendered})
  else()
    message(STATUS "groff not found: the zip gets no manual pages as text")
  endif()

  set(zip_tools ${QUAVI_PROGRAMS})
  list(REMOVE_ITEM zip_tools ${QUAVI_CONVERTERS})
  install(TARGETS ${zip_tools} RUNTIME DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(TARGETS ${QUAVI_CONVERTERS} RUNTIME DESTINATION tool
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${zip_docs}/README.txt DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(DIRECTORY ${zip_docs}/docs DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${QUAVI_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows_zip;/")
else()
  # Manual pages, gzipped as Debian has them.
  set(man_build ${PROJECT_BINARY_DIR}/man)
  set(man_gz)
  foreach(page ${QUAVI_MAN_PAGES})
    add_custom_command(OUTPUT ${man_build}/${page}.1.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
              ${man_build}/${page}.1
      COMMAND gzip -9nf ${man_build}/${page}.1
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
      VERBATIM)
    list(APPEND man_gz ${man_build}/${page}.1.gz)
  endforeach()

  # The Debian changelog of the package, for the version being built.
  configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/doc/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
    VERBATIM)
  add_custom_target(quavi_doc_files ALL
    DEPENDS ${man_gz} ${PROJECT_BINARY_DIR}/doc/changelog.gz)

  install(FILES ${man_gz} DESTINATION share/man/man1)
  install(FILES README.md docs/formats.md docs/celltranspose.md
    packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
    DESTINATION share/doc/${QUAVI_PACKAGE_NAME})

  # lib/quavi-asset-tools/tool: links named as instlist starts its
  # converters, so `ln -s <prefix>/lib/quavi-asset-tools/tool tool` sets up a
  # project. The converters' links are relative (they stay inside the
  # prefix, also in a package unpacked elsewhere); sox is Debian's
  # /usr/bin/sox, linked relatively when the prefix is /usr itself.
  install(CODE "
    set(tool_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/${QUAVI_PACKAGE_NAME}/tool\")
    file(MAKE_DIRECTORY \"\${tool_dir}\")
    set(links)
    foreach(program ${QUAVI_CONVERTERS})
      list(APPEND links \${program} ../../../bin/\${program})
    endforeach()
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      list(APPEND links sox ../../../bin/sox)
    else()
      list(APPEND links sox /usr/bin/sox)
    endif()
    while(links)
      list(POP_FRONT links name target)
      message(STATUS \"Installing: \${tool_dir}/\${name} -> \${target}\")
      file(REMOVE \"\${tool_dir}/\${name}\")
      file(CREATE_LINK \"\${target}\" \"\${tool_dir}/\${name}\" SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${tool_dir}/\${name}\")
    endwhile()
  ")

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUAVI_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS sox)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/cmake_package.cmake)

include(CPack)
