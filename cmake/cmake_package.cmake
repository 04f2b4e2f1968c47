# The CMake package QuaviAssetTools: find_package(QuaviAssetTools) in a game's
# build finds the installed programs and quavi_add_instrument_list
# (cmake/QuaviAssetToolsConfig.cmake.in). Installed with the programs, so the
# Debian package and `cmake --install` both carry it.
include(CMakePackageConfigHelpers)

set(QUAVI_CONFIG_BIN_DIR bin)
set(QUAVI_CONFIG_INSTALL_DIR share/cmake/QuaviAssetTools)
set(QUAVI_CONFIG_PROGRAMS ${QUAVI_PROGRAMS})
string(REPLACE ";" " " QUAVI_CONFIG_PROGRAMS "${QUAVI_CONFIG_PROGRAMS}")
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/QuaviAssetToolsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake_package/QuaviAssetToolsConfig.cmake
  INSTALL_DESTINATION ${QUAVI_CONFIG_INSTALL_DIR}
  PATH_VARS QUAVI_CONFIG_BIN_DIR)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/cmake_package/QuaviAssetToolsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion
  ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/cmake_package/QuaviAssetToolsConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake_package/QuaviAssetToolsConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/QuaviAssetToolsInstrumentList.cmake
  DESTINATION ${QUAVI_CONFIG_INSTALL_DIR})
