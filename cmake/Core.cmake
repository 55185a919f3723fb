# The libraries of the rooms below the front ends, with the embedded assets.
# The desktop and the browser build them from the same source lists
# (cmake/Sources.cmake); each adds the libraries its own platform links.
function(qeb_core_library)
  qeb_embed_assets(qeb_assets)
  add_library(qeb_core STATIC ${QEB_CORE_SOURCES})
  target_include_directories(qeb_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(qeb_core PUBLIC
    QEB_VERSION="${PROJECT_VERSION}"
    QEB_WEB_ADDRESS="${QEB_WEB_ADDRESS}"
    QEB_MAIL_ADDRESS="${QEB_MAIL_ADDRESS}")
  target_link_libraries(qeb_core PUBLIC qeb_assets)

  add_library(qeb_posix STATIC ${QEB_POSIX_SOURCES})
  target_link_libraries(qeb_posix PUBLIC qeb_core)
  # The replay language as a library of the game: the desktop's --watch and
  # recorder, the soak run and the tests all use it.
  add_library(qeb_replay STATIC ${QEB_REPLAY_SOURCES})
  target_link_libraries(qeb_replay PUBLIC qeb_core qeb_posix)
  add_library(qeb_session STATIC ${QEB_SESSION_SOURCES})
  target_link_libraries(qeb_session PUBLIC qeb_replay qeb_core)
  # The replay driver's platform and its run, for the driver's program, the
  # soak run and the tests.
  add_library(qeb_headless STATIC ${QEB_HEADLESS_SOURCES})
  target_link_libraries(qeb_headless PUBLIC qeb_replay qeb_posix)
endfunction()
