# Installation layout (GNUInstallDirs), the files installed beside the programs, and the Debian package.
include(GNUInstallDirs)

# The programs find their data folder (translations, changes document) relative to their own folder.
file(RELATIVE_PATH RUVO_DATADIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/ruvovovided")
set_property(SOURCE platform/base/InstallPaths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  RUVO_DATADIR_FROM_BINDIR="${RUVO_DATADIR_FROM_BINDIR}")

# Icons drawn from their SVG sources, Qt's Portuguese catalogues and the changes document as PDF, laid out
# under package-share as they go under share.
add_executable(ruvo_package_assets packaging/PackageAssets.cpp)
target_link_libraries(ruvo_package_assets PRIVATE ruvo_platform_data Qt6::Gui Qt6::Svg)
set(RUVO_PACKAGE_SHARE ${CMAKE_CURRENT_BINARY_DIR}/package-share)
set(RUVO_ICON_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/ruvovovided.svg
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/tolvane.svg)
set(RUVO_CHANGES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/docs/ALTERACOES.md)
add_custom_command(OUTPUT ${RUVO_PACKAGE_SHARE}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RUVO_PACKAGE_SHARE}
  COMMAND ruvo_package_assets ${RUVO_PACKAGE_SHARE} ${RUVO_CHANGES_SOURCE} ${RUVO_ICON_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${RUVO_PACKAGE_SHARE}.stamp
  DEPENDS ruvo_package_assets ${RUVO_ICON_SOURCES} ${RUVO_CHANGES_SOURCE}
  COMMENT "Icons, translations and changes document for the installation")
add_custom_target(ruvo_package_files ALL DEPENDS ${RUVO_PACKAGE_SHARE}.stamp)

install(TARGETS ruvovovided tolvane ruvovovided-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/ruvovovided.desktop packaging/tolvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${RUVO_PACKAGE_SHARE}/ DESTINATION ${CMAKE_INSTALL_DATADIR})

# The Debian package: `cpack -G DEB` in the build folder (or the package target), installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruvovovided)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ruvovovided")
set(CPACK_PACKAGE_CONTACT "Equipa do Ruvovovided <ruvovovided@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gestão do imobilizado para empresas portuguesas")
# Lines of at most 80 columns, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Fichas dos bens do ativo imobilizado, com as aquisições, a repartição por"
  "centros de custo e o histórico anual das amortizações e reavaliações; o cálculo"
  "e a simulação das amortizações do exercício; os mapas de gestão e os mapas"
  "fiscais oficiais. Sobre SQLite (um utilizador) ou PostgreSQL (vários postos)."
  "Inclui o programa principal, o programa de administração dos utilizadores e"
  "acessos e a linha de comandos ruvovovided-cli.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/ruvovovided")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins at run time, so dpkg-shlibdeps cannot see them: the SQL drivers of both engines, the
# platform plugins (xcb, offscreen), the SVG image and icon plugins, and the font the reports embed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, libqt6gui6, libqt6svg6, fonts-dejavu-core")
# Opens the changes document in the desktop's viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Only for installations whose aliases name the QODBC driver.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-odbc, tdsodbc")
include(CPack)

# The installation checked as a whole: installed into a scratch folder, its files and programs run from there.
if(RUVO_BUILD_TESTS)
  add_test(NAME package_install
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-install ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(package_install PROPERTIES LABELS package)
endif()
