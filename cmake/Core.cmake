# The core library: everything above the platform, with the embedded assets.
# The desktop and the browser build it from the same source list; each adds
# the libraries its own platform links.
function(qeb_core_library)
  qeb_embed_assets(qeb_assets)
  add_library(qeb_core STATIC ${QEB_CORE_SOURCES})
  target_include_directories(qeb_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(qeb_core PUBLIC
    QEB_VERSION="${PROJECT_VERSION}"
    QEB_WEB_ADDRESS="${QEB_WEB_ADDRESS}"
    QEB_MAIL_ADDRESS="${QEB_MAIL_ADDRESS}")
  target_link_libraries(qeb_core PUBLIC qeb_assets)
endfunction()
