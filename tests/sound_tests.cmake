# Black-box tests of the bundled converters vgi2qfm, tfi2qfm and pcm2qsm.
quavi_cli_tests(sound_cli_tests PREFIX "sound_cli."
  SOURCES sound_test.cpp
  PROGRAMS vgi2qfm tfi2qfm pcm2qsm
  DEFINITIONS QUAVI_VERSION="${PROJECT_VERSION}")
