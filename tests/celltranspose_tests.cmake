# Black-box tests of the built celltranspose program.
quavi_cli_tests(celltranspose_cli_tests PREFIX "celltranspose_cli."
  SOURCES celltranspose_test.cpp
  PROGRAMS celltranspose)
