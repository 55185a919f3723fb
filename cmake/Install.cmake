# make install: the game, its man page, its desktop entry, its icons in the
# hicolor theme and its AppStream metadata, under CMAKE_INSTALL_PREFIX (and
# DESTDIR).
include(GNUInstallDirs)
install(TARGETS qeb-tolvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qeb-tolvan.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qeb-tolvan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metadata carries the homepage and the screenshots' address of the build.
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.example.QebTolvan.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/org.example.QebTolvan.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.QebTolvan.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 192 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME qeb-tolvan.png)
endforeach()
# The vector icon, for every size in between and beyond.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME qeb-tolvan.svg)
