# Black-box tests of instpreview: what its main adds to the preview library
# (the options' refusals and the warnings reach standard error as lines).
if(TARGET instpreview)
  quavi_cli_tests(instpreview_cli_tests PREFIX "instpreview_cli."
    SOURCES instpreview_test.cpp
    PROGRAMS instpreview)
endif()
