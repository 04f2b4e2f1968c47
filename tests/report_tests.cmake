# instpreview and instreport: the report page of the example song opened in
# a headless Chromium, which checks what a user sees; the screenshot stays
# in the build tree (report-page-test/report-1000.png and report-1400.png).
if(TARGET instreport AND TARGET instpreview AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME report.page_in_browser
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/report_page_test.sh
            ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/report-page-test
            $<TARGET_FILE:instlist> $<TARGET_FILE:instreport>
            $<TARGET_FILE:instpreview> $<TARGET_FILE:vgi2qfm>
            $<TARGET_FILE:tfi2qfm> $<TARGET_FILE:pcm2qsm>)
  set_tests_properties(report.page_in_browser PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS cli COST 20)
endif()

# instreport reads lists and made files and writes a page: it links the list
# library and the previewer, never instlist's code that starts converters,
# nor any function of the system that starts a program. Not checked in the
# sanitizer build: its runtime, linked into every program, defines the
# functions that start programs itself, so no program imports them.
if(TARGET instreport AND NOT QUAVI_INSTRUMENTED)
  add_test(NAME report.starts_no_converter
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DWINDOWS=${WIN32}
            -DPROGRAM=$<TARGET_FILE:instreport> -DCONTROL=$<TARGET_FILE:instlist>
            -P ${CMAKE_CURRENT_LIST_DIR}/no_converter_start_test.cmake)
  set_tests_properties(report.starts_no_converter PROPERTIES LABELS cli)
endif()
