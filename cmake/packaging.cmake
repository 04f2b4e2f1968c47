# What the installed tools come with, and the two packages made with CPack:
#
#   Linux:   cpack -G DEB  (from a Release build) a Debian package: programs in
#            /usr/bin, manual pages, docs, and /usr/lib/quavi-asset-tools/tool,
#            the links that make a ready tool/ directory for instlist.
#   Windows: cpack -G ZIP  (from the MinGW build) a zip whose top folder is laid
#            out as instlist.exe is run: instlist.exe, tool\*.exe, README.txt.
#
# scripts/package makes both (or one: --deb, --zip). Included after the
# programs' directories: what is packaged is what they declared with
# quavi_program() (cmake/programs.cmake), so a program built only where what
# it needs is found is packaged only there. Both are reproducible: every file in them carries the time of
# SOURCE_DATE_EPOCH when it is set (scripts/package sets it to the time of
# the last commit).

set(QUAVI_PACKAGE_NAME quavi-asset-tools)
set(QUAVI_PACKAGE_MAINTAINER "Quavi asset tools maintainers <quavi-asset-tools@example.org>"
  CACHE STRING "Maintainer field of the Debian package (name <address>)")

quavi_programs(QUAVI_PROGRAMS)
quavi_programs(QUAVI_CONVERTERS TOOLS)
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
assembler pointer list that embeds them; instdeps writes the dependency file
of such a run for make, Ninja and CMake (with a CMake package for game
projects). celltranspose reorders 4-bit
graphics cells in groups of 4 x 4. png2cells cuts indexed-colour PNG sprite
art into cells, and cells2png draws cell files as pictures. instpreview
renders an FM instrument or sample of the driver as a WAV file on an
emulated sound chip, and instreport writes one HTML page of an instrument
list with a player of every instrument.")
set(CPACK_STRIP_FILES ON)
# Every staged file gets the time of SOURCE_DATE_EPOCH before it is packed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_file_times.cmake)

# A document as installed for one system, SYSTEM posix or windows: the
# sources mark what only one system's readers need, what stands between the
# lines <!-- posix --> and <!-- /posix -->, and the text of a comment from
# <!-- windows to windows --> (hidden where the Markdown is rendered). The
# copy keeps its own system's parts without the marks and leaves the other's
# out, so no reader sees a mark. Windows copies get CR LF line ends and are
# plain ASCII, which Notepad and `type` show alike in every code page.
function(quavi_system_doc system source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  if(system STREQUAL "windows")
    set(open "<!-- posix -->\n")
    set(close "<!-- /posix -->\n")
    set(marks "<!-- windows\n" "windows -->\n")
    set(newline CRLF)
  else()
    set(open "<!-- windows\n")
    set(close "windows -->\n")
    set(marks "<!-- posix -->\n" "<!-- /posix -->\n")
    set(newline LF)
  endif()
  string(LENGTH "${close}" close_length)
  string(FIND "${text}" "${open}" start)
  while(NOT start EQUAL -1)
    string(FIND "${text}" "${close}" end)
    if(end LESS start)
      message(FATAL_ERROR "${source}: ${open} without its end")
    endif()
    math(EXPR rest "${end} + ${close_length}")
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${rest} -1 after)
    set(text "${before}${after}")
    string(FIND "${text}" "${open}" start)
  endwhile()
  foreach(mark ${marks})
    string(REPLACE "${mark}" "" text "${text}")
  endforeach()
  if(system STREQUAL "windows")
    foreach(pair "–;-" "−;-" "—;--" "×;x" "·;." "…;...")
      list(GET pair 0 from)
      list(GET pair 1 to)
      string(REPLACE "${from}" "${to}" text "${text}")
    endforeach()
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY NEWLINE_STYLE ${newline})
endfunction()

# The zip's copy of a document.
function(quavi_zip_doc source output)
  quavi_system_doc(windows ${source} ${output})
endfunction()

if(WIN32)
  # Every program carries the manifest that declares it long-path aware.
  set(QUAVI_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/programs.manifest)
  configure_file(packaging/programs.rc.in ${PROJECT_BINARY_DIR}/programs.rc @ONLY)
  set_property(SOURCE ${PROJECT_BINARY_DIR}/programs.rc
    TARGET_DIRECTORY ${QUAVI_PROGRAMS}
    APPEND PROPERTY OBJECT_DEPENDS ${QUAVI_MANIFEST})
  foreach(program ${QUAVI_PROGRAMS})
    target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/programs.rc)
  endforeach()

  # The zip: the installed files of the component windows_zip only, under
  # one top folder. The ordinary install (bin/*.exe) is left as it is.
  set(zip_docs ${PROJECT_BINARY_DIR}/windows_zip)
  quavi_windows_readme_libraries(QUAVI_README_PROGRAMS QUAVI_README_LIBRARIES)
  configure_file(packaging/README.txt.in ${zip_docs}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  # The documents as plain text (docs\formats.txt and so on); the folder is
  # shipped whole, so no Markdown copy of an older build tree stays in it.
  file(GLOB stale_docs ${zip_docs}/docs/*.md)
  if(stale_docs)
    file(REMOVE ${stale_docs})
  endif()
  foreach(doc formats celltranspose windows)
    quavi_zip_doc(docs/${doc}.md ${zip_docs}/docs/${doc}.txt)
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

  # The programs declared ZIP: the converters under tool\, the rest at the
  # top beside README.txt.
  quavi_programs(zip_programs ZIP)
  set(zip_tools ${zip_programs})
  set(zip_top ${zip_programs})
  list(REMOVE_ITEM zip_top ${QUAVI_CONVERTERS})
  list(REMOVE_ITEM zip_tools ${zip_top})
  install(TARGETS ${zip_top} RUNTIME DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(TARGETS ${zip_tools} RUNTIME DESTINATION tool
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${zip_docs}/README.txt DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(DIRECTORY ${zip_docs}/docs DESTINATION .
    COMPONENT windows_zip EXCLUDE_FROM_ALL)
  if(QUAVI_WINDOWS_LIBRARIES)
    quavi_install_windows_libraries(${zip_docs} windows_zip)
  endif()

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${QUAVI_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows_zip;/")
else()
  # Two sets of files besides the programs (component Unspecified, with the
  # CMake package and the converters' tool links):
  #   plain  what a plain `cmake --install` adds: the manual pages as they
  #          are, and tool/sox linked to /usr/bin/sox;
  #   deb    what only the Debian package holds (EXCLUDE_FROM_ALL, so an
  #          install leaves it out): the manual pages gzipped, the user's
  #          documents, copyright and changelog, tool/sox linked relatively,
  #          and Debian's stripping.
  # The package is made of Unspecified and deb (CPACK_INSTALL_CMAKE_PROJECTS
  # below); its hardening flags are the packager's (scripts/package).
  list(TRANSFORM QUAVI_MAN_PAGES PREPEND ${PROJECT_SOURCE_DIR}/docs/man/
    OUTPUT_VARIABLE man_pages)
  list(TRANSFORM man_pages APPEND .1)
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT plain)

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

  install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT deb EXCLUDE_FROM_ALL)

  # The user's documents, gzipped when over 4 kB as Debian compresses them
  # (decided at configure time: a change of a document configures again).
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QUAVI_PACKAGE_NAME})
  set(docs)
  # Each is the Linux copy (quavi_system_doc), made at configure time.
  foreach(doc packaging/README.md docs/formats.md docs/celltranspose.md)
    get_filename_component(name ${doc} NAME)
    set(copy ${PROJECT_BINARY_DIR}/doc/plain/${name})
    quavi_system_doc(posix ${doc} ${copy})
    file(SIZE ${copy} size)
    if(size GREATER 4096)
      add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${copy} ${PROJECT_BINARY_DIR}/doc/${name}
        COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/doc/${name}
        DEPENDS ${copy}
        VERBATIM)
      list(APPEND docs ${PROJECT_BINARY_DIR}/doc/${name}.gz)
    else()
      list(APPEND docs ${copy})
    endif()
  endforeach()
  add_custom_target(quavi_user_docs ALL DEPENDS ${docs})
  install(FILES ${docs} packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${doc_dir} COMPONENT deb EXCLUDE_FROM_ALL)

  # lib/quavi-asset-tools/tool: links named as instlist starts its
  # converters, so `ln -s <prefix>/lib/quavi-asset-tools/tool tool` sets up a
  # project. They are made here in the build tree and installed as links.
  # The converters' links are relative (they stay inside the prefix, also in
  # a package unpacked elsewhere). sox is Debian's /usr/bin/sox: the package,
  # whose prefix is /usr, links it relatively, an install elsewhere by its
  # absolute path.
  #
  # The tool directory keeps its documented place lib/quavi-asset-tools/tool
  # (not the multiarch library directory): users link to it by that name.
  set(tool_links ${PROJECT_BINARY_DIR}/tool_links)
  set(tool_dir lib/${QUAVI_PACKAGE_NAME}/tool)
  file(REMOVE_RECURSE ${tool_links})
  file(MAKE_DIRECTORY ${tool_links}/plain ${tool_links}/deb)
  set(converter_links)
  foreach(program ${QUAVI_CONVERTERS})
    file(CREATE_LINK ../../../bin/${program} ${tool_links}/${program} SYMBOLIC)
    list(APPEND converter_links ${tool_links}/${program})
  endforeach()
  file(CREATE_LINK /usr/bin/sox ${tool_links}/plain/sox SYMBOLIC)
  file(CREATE_LINK ../../../bin/sox ${tool_links}/deb/sox SYMBOLIC)
  install(FILES ${converter_links} DESTINATION ${tool_dir})
  install(FILES ${tool_links}/plain/sox DESTINATION ${tool_dir} COMPONENT plain)
  install(FILES ${tool_links}/deb/sox DESTINATION ${tool_dir}
    COMPONENT deb EXCLUDE_FROM_ALL)

  # The package's programs are stripped as Debian does: also of the
  # compiler's .comment and .note sections, which a plain strip keeps.
  # (Run after CPack has installed and stripped the programs.)
  if(CMAKE_STRIP)
    set(strip_programs)
    foreach(program ${QUAVI_PROGRAMS})
      list(APPEND strip_programs $<TARGET_FILE_NAME:${program}>)
    endforeach()
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        foreach(name ${strip_programs})
          set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${name}\")
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
            --remove-section=.note --strip-unneeded \"\${program}\"
            RESULT_VARIABLE status)
          if(NOT status EQUAL 0)
            message(FATAL_ERROR \"could not strip \${program}\")
          endif()
        endforeach()
      endif()
    " COMPONENT deb EXCLUDE_FROM_ALL)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUAVI_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS sox)
  # The libraries the programs link (libpng16-16 for the sprite tools,
  # libgme0 for instpreview and instreport) are added by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/cmake_package.cmake)

include(CPack)
