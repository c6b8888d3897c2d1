# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, the CMake and pkg-config packages, and the Debian package.
include(CMakePackageConfigHelpers)

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VantrelPreview)

install(TARGETS vantrel_core vantrel_qtplatform vantrel_preview EXPORT VantrelPreviewTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(header ${VANTREL_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES include/vantrel/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel/${dir})
endforeach()
install(FILES ${VANTREL_INCLUDE_DIR}/vantrel/version.h ${VANTREL_INCLUDE_DIR}/vantrel/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel)

# A static library brings its private dependencies along to whoever links it.
set(VANTREL_CONFIG_PRIVATE_DEPENDENCIES "")
set(VANTREL_PC_REQUIRES "Qt6Widgets Qt6PrintSupport Qt6Gui Qt6Core")
set(VANTREL_PC_REQUIRES_PRIVATE "harfbuzz harfbuzz-subset libdeflate libzstd")
if(NOT BUILD_SHARED_LIBS)
  string(APPEND VANTREL_CONFIG_PRIVATE_DEPENDENCIES "find_dependency(Threads)
find_dependency(PkgConfig)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(LIBZSTD REQUIRED IMPORTED_TARGET libzstd)
")
  string(APPEND VANTREL_PC_REQUIRES " ${VANTREL_PC_REQUIRES_PRIVATE}")
  set(VANTREL_PC_REQUIRES_PRIVATE "")
endif()

install(EXPORT VantrelPreviewTargets NAMESPACE Vantrel:: DESTINATION ${VANTREL_CMAKE_DIR})
configure_package_config_file(cmake/VantrelPreviewConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VantrelPreviewConfig.cmake INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
# Before 1.0 a new minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VantrelPreviewConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VantrelPreviewConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VantrelPreviewConfigVersion.cmake DESTINATION ${VANTREL_CMAKE_DIR})

# The .pc file finds its prefix from where it lies, so the installed tree can move.
set(VANTREL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VANTREL_PC_TO_PREFIX /prefix/${VANTREL_PC_DIR} /prefix)
set(VANTREL_PC_PREFIX "\${pcfiledir}/${VANTREL_PC_TO_PREFIX}")
configure_file(cmake/vantrel-preview.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vantrel-preview.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vantrel-preview.pc DESTINATION ${VANTREL_PC_DIR})

# The application, its logo, its menu entry and icon, and its AppStream description for software centres.
install(TARGETS vantrel-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES assets/logo.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel-preview)
install(FILES assets/vantrel-preview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES assets/vantrel-preview.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES assets/org.vantrel_preview.vantrel_preview.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel-preview)
# The translations are built into the library and the program; the .qm files go along for tools.
install(FILES ${VANTREL_LIBRARY_QM} ${VANTREL_APP_QM} DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel-preview/translations)

# `cpack -G DEB` in the build folder: one package with the program, the libraries, the headers and the
# packages; dpkg-shlibdeps works out the Qt libraries it depends on. It is a quick package of whatever
# tree was built, for trying a build out; Debian's own packages (runtime, development, program and
# documentation apart) are made from debian/ with dpkg-buildpackage.
set(CPACK_PACKAGE_NAME vantrel-preview)
set(CPACK_PACKAGE_VENDOR "The Vantrel Preview developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Loan amortization schedules and a report-printing library with a print preview")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantrel Preview developers <maintainers@vantrel-preview.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reports ask for "Times New Roman" and "Arial", which these faces stand in for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, printer-driver-cups-pdf")
include(CPack)
