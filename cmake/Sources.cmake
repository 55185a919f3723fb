# Every source file of the game, named, one list per room. A new file goes
# into the list of its room here; nothing is picked up by the folder it
# happens to sit in. The rooms depend downwards only (tests/layout checks
# the includes):
#
#   frontends/desktop | frontends/browser | frontends/headless
#     -> session -> replay -> app -> game, render, scores, sound -> platform
#
# Where a front end needs its own version of a core function, the file says
# what it uses (render/png_libpng.cpp against render/png_builtin.cpp) and
# QEB_FRONTEND chooses.

if(EMSCRIPTEN)
  set(qeb_default_frontend web)
else()
  set(qeb_default_frontend sdl)
endif()
set(QEB_FRONTEND ${qeb_default_frontend} CACHE STRING "The front end to build: sdl (the desktop) or web (the browser)")
set_property(CACHE QEB_FRONTEND PROPERTY STRINGS sdl web)
if(QEB_FRONTEND STREQUAL "web" AND NOT EMSCRIPTEN)
  message(FATAL_ERROR "QEB_FRONTEND=web needs emscripten's toolchain (emcmake cmake ...)")
elseif(QEB_FRONTEND STREQUAL "sdl" AND EMSCRIPTEN)
  message(FATAL_ERROR "QEB_FRONTEND=sdl cannot be built by emscripten: use QEB_FRONTEND=web")
elseif(NOT QEB_FRONTEND MATCHES "^(sdl|web)$")
  message(FATAL_ERROR "QEB_FRONTEND is sdl or web, not '${QEB_FRONTEND}'")
endif()

function(qeb_sources var dir)
  set(files)
  foreach(name ${ARGN})
    list(APPEND files ${CMAKE_SOURCE_DIR}/${dir}/${name})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# TForm1: start-up, shutdown, event dispatch and the keyboard handlers.
qeb_sources(QEB_APP_SOURCES app form.cpp keyboard.cpp)
# The rules.
qeb_sources(QEB_GAME_SOURCES game completion.cpp level_start.cpp level_table.cpp lives.cpp tick.cpp)
# The drawing; the PNG functions come from one of the two files after it.
qeb_sources(QEB_RENDER_SOURCES render
  ball.cpp blits.cpp canvas.cpp cp1252.cpp glyphs.cpp images.cpp playfield.cpp png_codec.cpp
  status_panel.cpp title_page.cpp window.cpp)
qeb_sources(QEB_PNG_LIBPNG_SOURCES render png_libpng.cpp)
qeb_sources(QEB_PNG_BUILTIN_SOURCES render png_builtin.cpp)
# The score file and the name entry.
qeb_sources(QEB_SCORES_SOURCES scores begin_name_entry.cpp name_entry.cpp score_file.cpp score_form.cpp)
# The sound; the clip's decoder is libmpg123 on the desktop and the
# browser's own decoder on the page.
qeb_sources(QEB_SOUND_SOURCES sound media_player.cpp out_data.cpp play_sound.cpp wave_file.cpp)
qeb_sources(QEB_MPEG_MPG123_SOURCES sound mpeg_decoder_mpg123.cpp)
qeb_sources(QEB_MPEG_WEBAUDIO_SOURCES frontends/browser mpeg_decoder_webaudio.cpp mpeg_frames.cpp)

# The POSIX files and the data folder with its lock.
qeb_sources(QEB_POSIX_SOURCES platform/posix data_folder.cpp posix_files.cpp private_folder.cpp)
# The replay language, the playback of a recording, the recorder and the
# kept games.
qeb_sources(QEB_REPLAY_SOURCES replay executor.cpp kept_games.cpp playback.cpp recorder.cpp script.cpp start.cpp)
# What every front end shares.
qeb_sources(QEB_SESSION_SOURCES session
  frame.cpp gamepad_map.cpp held_keys.cpp mouse.cpp session.cpp shell_url.cpp sign_keys.cpp timers.cpp window_title.cpp)

# The front ends. The desktop's main.cpp is the game's entry, apart so that
# the tests can link the rest.
qeb_sources(QEB_DESKTOP_SOURCES frontends/desktop
  audio.cpp desktop.cpp event_wait.cpp events.cpp gamepad.cpp keymap.cpp loop.cpp options.cpp screen.cpp
  settings.cpp start.cpp watch.cpp window_keys.cpp)
qeb_sources(QEB_DESKTOP_MAIN frontends/desktop main.cpp)
qeb_sources(QEB_BROWSER_SOURCES frontends/browser
  canvas_upload.cpp keymap.cpp page.cpp score_import.cpp steering.cpp watch_page.cpp web_files.cpp web_platform.cpp)
qeb_sources(QEB_HEADLESS_SOURCES frontends/headless driver.cpp headless.cpp)

set(QEB_CORE_SOURCES ${QEB_APP_SOURCES} ${QEB_GAME_SOURCES} ${QEB_RENDER_SOURCES}
  ${QEB_SCORES_SOURCES} ${QEB_SOUND_SOURCES})
if(QEB_FRONTEND STREQUAL "web")
  list(APPEND QEB_CORE_SOURCES ${QEB_PNG_BUILTIN_SOURCES} ${QEB_MPEG_WEBAUDIO_SOURCES})
else()
  list(APPEND QEB_CORE_SOURCES ${QEB_PNG_LIBPNG_SOURCES} ${QEB_MPEG_MPG123_SOURCES})
endif()
