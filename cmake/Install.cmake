# Installation and packages.
#
# Linux (`cmake --install`, any prefix): the program in bin/, its desktop entry, the icon theme's
# PNG files made by the asset generator, the AppStream metadata, the manual page and the documents
# (the README, the licence and the README's screenshot). CPack makes a Debian package of the same
# files, its dependencies found by dpkg-shlibdeps. The package's prefix is the configured
# CMAKE_INSTALL_PREFIX, so that the folders built into the program (METRONOME_HELP_DIR) and named
# by the manual page are those the package installs into: the "deb" preset configures /usr.
#
# Windows (the mingw cross build): CPack makes a zip of the program, the help document (the
# README), a short readme and the licence.

include(GNUInstallDirs)

if(NOT TARGET metronome)
  return()
endif()

# The reverse-DNS id that names the desktop entry, the metadata and the icon.
set(METRONOME_APP_ID "org.metronome_desktop.Metronome")
set(METRONOME_RELEASE_DATE "2026-12-16")
# FIXME: the project has no public home yet; .example is a reserved name that reaches nothing.
set(METRONOME_HOMEPAGE_URL "https://metronome.example" CACHE STRING
    "Home page named by the package and the metadata; the screenshot is expected at /screenshot.png there")

set(METRONOME_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(METRONOME_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

set(CPACK_PACKAGE_NAME metronome)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The metronome's authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop metronome that clicks and swings")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(METRONOME_BACKEND STREQUAL "win32")
  install(TARGETS metronome RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png DESTINATION docs)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  # The help button opens the help document beside the program.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/help/metronome-help.html DESTINATION .)
  configure_file(${METRONOME_PACKAGING_DIR}/windows/README.txt.in ${METRONOME_PACKAGING_OUT}/README.txt
                 @ONLY NEWLINE_STYLE WIN32)
  install(FILES ${METRONOME_PACKAGING_OUT}/README.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME metronome_${PROJECT_VERSION}_win64)
  # The zip unpacks into a folder of its own name rather than into the folder it lies in.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(TARGETS metronome RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  configure_file(${METRONOME_PACKAGING_DIR}/linux/metronome.desktop.in
                 ${METRONOME_PACKAGING_OUT}/${METRONOME_APP_ID}.desktop @ONLY)
  install(FILES ${METRONOME_PACKAGING_OUT}/${METRONOME_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  configure_file(${METRONOME_PACKAGING_DIR}/linux/metainfo.xml.in
                 ${METRONOME_PACKAGING_OUT}/${METRONOME_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${METRONOME_PACKAGING_OUT}/${METRONOME_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(METRONOME_DOC_FILE ${CMAKE_INSTALL_FULL_DOCDIR}/README.md)
  configure_file(${METRONOME_PACKAGING_DIR}/linux/metronome.1.in ${METRONOME_PACKAGING_OUT}/metronome.1 @ONLY)
  install(FILES ${METRONOME_PACKAGING_OUT}/metronome.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The help document goes to the folder of the application's help file, where the help button
  # looks for it when the current folder has no help file of its own.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/help/metronome-help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/metronome)
  # The README shows this picture by its relative path.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

  # The icon theme's files: the generator's sizes (kThemeIconSizes in tools/assetgen/ThemeIcons.h).
  if(TARGET assetgen)
    set(icon_dir ${METRONOME_PACKAGING_OUT}/icons)
    set(icon_files)
    foreach(size 16 32 48 64 128 256)
      list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/${METRONOME_APP_ID}.png)
    endforeach()
    add_custom_command(OUTPUT ${icon_files}
                       COMMAND assetgen --icons ${icon_dir} ${METRONOME_APP_ID}
                       DEPENDS assetgen
                       COMMENT "Drawing the icon theme's PNG files"
                       VERBATIM)
    add_custom_target(theme_icons ALL DEPENDS ${icon_files})
    install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # metronome_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The help button and the help-file property open documents through xdg-open.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${METRONOME_HOMEPAGE_URL})
  set(CPACK_PACKAGE_CONTACT "The metronome's authors <authors@metronome.example>")
  # The long description under the summary's line; CPack indents it as the control file wants.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "One resizable window shows a drawn mechanical metronome: a pendulum rod on a\n"
      "rounded base, a weight that slides on the rod and a tempo scale from 10 to\n"
      "500 behind it. Every beat plays a short click and the rod swings between the\n"
      "beats; dragging the weight sets the tempo, from 1 to 500 beats per minute.")
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()

include(CPack)
