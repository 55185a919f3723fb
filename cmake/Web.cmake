# The browser build, configured by emcmake: the same core as the desktop
# (form, rules, drawing, score file, sound segments), built for WebAssembly
# with the browser's platform around it. Nothing here comes from outside
# Debian's emscripten: its ports (SDL, libpng, mpg123) would download.
#
# Programs:
#   index.html, qeb-tolvan.js/.wasm   the page
#   manifest.webmanifest, icon-*.png, sw.js   installing it, and its offline copy
#   qeb-tolvan-replay.js        the replay driver for node, on the real files
#   qeb-tolvan-replay           a wrapper that runs it like the native driver

# A handler's error is reported by TForm1::Dispatch's catch: emscripten
# leaves exceptions out unless asked, which would end the module instead.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-O2)
endif()

include(cmake/Embed.cmake)

# What the browser does itself (chosen in cmake/Sources.cmake): the PNG
# functions come from the built-in codec, the sound from the browser's
# decoder.
include(cmake/Core.cmake)
qeb_core_library()
target_link_options(qeb_core INTERFACE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/frontends/browser/decoder.js")
set_property(TARGET qeb_core APPEND PROPERTY INTERFACE_LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frontends/browser/decoder.js)

# The page.
add_executable(qeb-tolvan ${QEB_BROWSER_SOURCES})
target_link_libraries(qeb-tolvan PRIVATE qeb_session qeb_posix)
set_target_properties(qeb-tolvan PROPERTIES SUFFIX ".js")
target_link_options(qeb-tolvan PRIVATE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/frontends/browser/library.js"
  "SHELL:--post-js ${CMAKE_SOURCE_DIR}/frontends/browser/page.js"
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS
  -sFORCE_FILESYSTEM=1)
set_property(TARGET qeb-tolvan APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/frontends/browser/page.js ${CMAKE_SOURCE_DIR}/frontends/browser/library.js)
# The page itself, its icons (the tab's, the home screen's) and the manifest
# that makes it installable.
configure_file(${CMAKE_SOURCE_DIR}/frontends/browser/page.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
file(GLOB QEB_WEB_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon-*.png)
set(QEB_WEB_ICONS "")
set(QEB_WEB_KEPT index.html qeb-tolvan.js qeb-tolvan.wasm manifest.webmanifest)
foreach(icon ${QEB_WEB_ICON_FILES})
  get_filename_component(name ${icon} NAME)
  string(REGEX REPLACE "^icon-([0-9]+)\\.png$" "\\1" size ${name})
  configure_file(${icon} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
  if(QEB_WEB_ICONS)
    string(APPEND QEB_WEB_ICONS ",")
  endif()
  string(APPEND QEB_WEB_ICONS "\n    { \"src\": \"${name}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\" }")
  list(APPEND QEB_WEB_KEPT ${name})
endforeach()
string(APPEND QEB_WEB_ICONS "\n  ")
configure_file(${CMAKE_SOURCE_DIR}/frontends/browser/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest @ONLY)
# The service worker that keeps those files for a start without a network,
# versioned by their hash: written after every link of the page.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/frontends/browser/service_worker.js
          "-DFILES=${QEB_WEB_KEPT}" -P ${CMAKE_SOURCE_DIR}/cmake/WebOffline.cmake
  DEPENDS qeb-tolvan ${CMAKE_SOURCE_DIR}/frontends/browser/service_worker.js ${CMAKE_SOURCE_DIR}/cmake/WebOffline.cmake
          ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/manifest.webmanifest ${QEB_WEB_ICON_FILES}
  COMMENT "The service worker of this build"
  VERBATIM)
add_custom_target(qeb-tolvan-offline ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)

# The replay driver for node: the real file system under the driver's
# --dir and working folder, the exit status passed on.
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/replay ${CMAKE_BINARY_DIR}/tools/replay)
target_link_options(qeb-tolvan-replay PRIVATE
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/frontends/browser/node_driver.js"
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
set_property(TARGET qeb-tolvan-replay APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frontends/browser/node_driver.js)
set_target_properties(qeb-tolvan-replay PROPERTIES SUFFIX ".js")
# The tests call a driver by its path, as they call the native one.
file(WRITE ${CMAKE_BINARY_DIR}/qeb-tolvan-replay
  "#!/bin/sh\n"
  "# The replay driver under node (built by cmake/Web.cmake).\n"
  "exec node --no-experimental-fetch \"$(dirname \"$(readlink -f \"$0\")\")/qeb-tolvan-replay.js\" \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/qeb-tolvan-replay PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
