# make install: the game, its man page, its desktop entry, its icons in the
# hicolor theme and its AppStream metadata, under CMAKE_INSTALL_PREFIX (and
# DESTDIR). The desktop entry, the metadata and the icons are installed under
# the application's ID (QEB_APP_ID): a desktop finds the three by that one
# name, and so do the software centres.
include(GNUInstallDirs)
# Games go where the FHS puts them, games/ beside bin/ (/usr/games,
# /usr/local/games); a distribution that keeps them in bin/ says so here.
set(QEB_INSTALL_GAMESDIR "games" CACHE STRING "Where the game is installed, under the prefix (games or bin)")

install(TARGETS qeb-tolvan RUNTIME DESTINATION ${QEB_INSTALL_GAMESDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qeb-tolvan.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

configure_file(${CMAKE_SOURCE_DIR}/packaging/qeb-tolvan.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${QEB_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${QEB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metadata's releases are NEWS.md's: each "## VERSION (YYYY-MM-DD)"
# heading with the list under it becomes a <release> with its notes, newest
# first as NEWS.md has them. A heading without a date (what is not released
# yet) stays out.
function(qeb_releases_from_news news out_var)
  file(STRINGS ${news} lines ENCODING UTF-8)
  set(xml "")
  set(open FALSE)
  set(item "")
  macro(qeb_flush_item)
    if(NOT item STREQUAL "")
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" item "${item}")
      string(APPEND xml "          <li>${item}</li>\n")
      set(item "")
    endif()
  endmacro()
  macro(qeb_close_release)
    qeb_flush_item()
    if(open)
      string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
      set(open FALSE)
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      qeb_close_release()
      if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        string(APPEND xml "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                          "      <description>\n        <ul>\n")
        set(open TRUE)
      endif()
    elseif(open AND line MATCHES "^- (.*)$")
      set(next "${CMAKE_MATCH_1}")
      qeb_flush_item()
      set(item "${next}")
    elseif(open AND line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  qeb_close_release()
  if(xml STREQUAL "")
    message(FATAL_ERROR "${news} has no released version (a heading \"## VERSION (YYYY-MM-DD)\")")
  endif()
  string(REGEX REPLACE "\n$" "" xml "${xml}")
  set(${out_var} "${xml}" PARENT_SCOPE)
endfunction()
qeb_releases_from_news(${CMAKE_SOURCE_DIR}/NEWS.md QEB_RELEASES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/NEWS.md)

# The developer's ID is the application's without its last part, as
# AppStream has it.
string(REGEX REPLACE "\\.[^.]*$" "" QEB_DEVELOPER_ID "${QEB_APP_ID}")
# The metadata carries the ID, the releases, the homepage and the
# screenshots' address of the build.
configure_file(${CMAKE_SOURCE_DIR}/packaging/qeb-tolvan.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${QEB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${QEB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 192 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${QEB_APP_ID}.png)
endforeach()
# The vector icon, for every size in between and beyond.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QEB_APP_ID}.svg)
