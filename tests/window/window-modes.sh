#!/usr/bin/env bash
# The window as a player drives it, under Xvfb with a window manager
# (openbox grants fullscreen and gives the window a close button): F11 and
# Alt+Enter, Ctrl+plus and Ctrl+minus, --fullscreen, --windowed and --scale,
# a click landing on the right label at every scale, the settings file that
# brings the window back, Ctrl+Q and the close button, the title while
# paused, and an arrow that goes on when another key comes up.
#
# usage: window-modes.sh GAME SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

game=$1
src=$2
. "$src/tests/window/lib.sh"
screen_w=1920 screen_h=1200
start_display ${screen_w}x${screen_h}
start_window_manager
settings=$XDG_CONFIG_HOME/qeb-tolvan/settings.ini

# ---------------------------------------------------------------- helpers
# Waits until the window's client area is W x H, then reads where it is.
await_size() {  # await_size W H
  local n
  for n in $(seq 60); do
    window_geometry
    [ "$win_w" -eq "$1" ] && [ "$win_h" -eq "$2" ] && return 0
    sleep 0.05
  done
  echo "  the window is ${win_w} x ${win_h}, not $1 x $2"
  return 1
}

# A window of scale S: its size, and its middle in the middle of the screen
# (the window manager may shift it by its frame: a few pixels across, a
# title bar down).
window_at_scale() {  # window_at_scale S
  await_size $((224 * $1)) $((259 * $1)) || return 1
  scale=$1
  local dx=$((win_x - (screen_w - win_w) / 2)) dy=$((win_y - (screen_h - win_h) / 2))
  [ "${dx#-}" -le 4 ] && [ "$dy" -ge -4 ] && [ "$dy" -le 40 ] ||
    { echo "  at ($win_x, $win_y), off the middle by ($dx, $dy)"; return 1; }
}

# Fullscreen: the window covers the screen, and the picture is at the
# largest whole scale that fits, in the middle; the pixel helpers then read
# it there.
fullscreen_placed() {
  await_size "$screen_w" "$screen_h" || return 1
  [ "$win_x" -eq 0 ] && [ "$win_y" -eq 0 ] || { echo "  at ($win_x, $win_y)"; return 1; }
  scale=$((screen_w / 224 < screen_h / 259 ? screen_w / 224 : screen_h / 259))
  win_x=$(((screen_w - 224 * scale) / 2))
  win_y=$(((screen_h - 259 * scale) / 2))
}

key() { xdotool key --clearmodifiers "$@"; }

# Screen point of client pixel (x, y): the middle of its square.
click_client() {  # click_client X Y
  xdotool mousemove "$((win_x + $1 * scale + scale / 2))" "$((win_y + $2 * scale + scale / 2))" click 1
  sleep 0.2
  xdotool mousemove 1 1
}

title_drawn() { [ "$(count_colour "$1" 50 60 110 73 FF0000)" -gt 0 ]; }

# The desktop's opener, standing in for a browser and a mail program: it
# notes what the game asked it to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH
opened() {  # opened N: waits until N addresses have been opened
  local n
  for n in $(seq 60); do [ "$(grep -c '' "$work/opened" 2>/dev/null)" -ge "$1" ] && return 0; sleep 0.05; done
  return 1
}

# The two addresses of the title page, side by side at y 176: the web
# address from x 12, the mail address from x 114. A click one client pixel
# left of the mail address or one above it opens nothing; one on its first
# pixel opens the mail, one on the web address's first pixel the web page.
label_clicks_at() {  # label_clicks_at WHAT
  settle "$1-title" 5 title_drawn "$1-title" || { fail "$1: title page not drawn"; return; }
  rm -f "$work/opened"
  click_client 113 180
  click_client 114 175
  click_client 114 180
  opened 1
  click_client 12 176
  opened 2
  local got
  got=$(tr '\n' ' ' <"$work/opened" 2>/dev/null)
  mail_then_web() {
    [ "$(grep -c '' "$work/opened")" -eq 2 ] && sed -n 1p "$work/opened" | grep -q '^mailto:qt@example.org' &&
      sed -n 2p "$work/opened" | grep -v -q mailto && sed -n 2p "$work/opened" | grep -q 'qt\.example\.org'
  }
  check "$1: clicks at scale $scale open the mail, then the web page, and nothing beside them (opened: $got)" mail_then_web
}

setting() { sed -n "s/^$1=//p" "$settings" 2>/dev/null; }
# The window may have changed on the screen a moment before the game has
# written the file.
setting_is() {  # setting_is KEY VALUE
  local n
  for n in $(seq 60); do [ "$(setting "$1")" = "$2" ] && return 0; sleep 0.05; done
  echo "  $1=$(setting "$1")"
  return 1
}

quit_with_ctrl_q() {
  key ctrl+q
  await_game_end Ctrl+Q
}

# ------------------------------------------------- first start, no settings
start_game "$work/audio1.raw"
check "without settings the window has the automatic scale 3" window_at_scale 3
check "no settings file is written just by starting" test ! -e "$settings"
label_clicks_at window3

# F11: fullscreen, the picture at scale 4 in the middle, black around it.
key F11
check "F11: the window covers the screen" fullscreen_placed
settle full 5 title_drawn full
check "fullscreen: the picture at scale $scale at ($win_x, $win_y)" title_drawn full
black_margins() {
  local c
  for c in "10 10" "$((screen_w - 10)) $((screen_h - 10))" "$((win_x - 3)) 600" "$((win_x + 224 * scale + 2)) 600"; do
    set -- $c
    [ "$(convert "$work/full.png" -crop "1x1+$1+$2" -depth 8 -format '%[hex:p{0,0}]' info: | cut -c1-6)" = 000000 ] ||
      { echo "  screen pixel ($1, $2) is not black"; return 1; }
  done
}
check "fullscreen: black around the picture" black_margins
convert "$src/assets/atlas.png" -crop 224x60+0+203 +repage -sample "$((scale * 100))%" "$work/logo-expected.png"
crop full 0 0 224 60 logo-shown
check "fullscreen: the logo crisp, pixel for pixel, at scale $scale" \
  [ "$(differing_pixels "$work/logo-expected.png" "$work/logo-shown.png")" = 0 ]
check "F11 is remembered" setting_is fullscreen true
label_clicks_at full4

# Alt+Enter: back to the window as it was.
key alt+Return
check "Alt+Enter: back to the window at scale 3" window_at_scale 3
check "the window is remembered" setting_is fullscreen false
settle after-keys 3 title_drawn after-keys
check "neither key reached the game: still the title page" title_drawn after-keys

# Ctrl+minus and Ctrl+plus step the scale from 1 to what fits (4 here).
key ctrl+minus
check "Ctrl+minus: scale 2" window_at_scale 2
label_clicks_at window2
key ctrl+minus
check "Ctrl+minus: scale 1" window_at_scale 1
label_clicks_at window1
key ctrl+minus
sleep 0.3
check "Ctrl+minus at scale 1 stays at 1" window_at_scale 1
key ctrl+plus
check "Ctrl+plus: scale 2" window_at_scale 2
key ctrl+equal
check "Ctrl+= (plus without Shift): scale 3" window_at_scale 3
key ctrl+KP_Add
check "Ctrl+keypad plus: scale 4" window_at_scale 4
key ctrl+plus
sleep 0.3
check "Ctrl+plus stops at what fits the screen" window_at_scale 4
check "the scale is remembered" setting_is scale 4
label_clicks_at window4

# Ctrl+Q closes as the close button does: the score file is written, exit 0.
quit_with_ctrl_q
check "Ctrl+Q ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]
check "Ctrl+Q ran the shutdown: score file written" test -f "$data/qtolv_e.dat"
check "Ctrl+Q ran the shutdown: sound file removed" test ! -e "$data/Temp/z\$snd_tmp.wav"

# ----------------------------------------- the window comes back as it was
start_game "$work/audio2.raw"
check "the remembered scale 4 comes back" window_at_scale 4
key F11
check "F11 again: fullscreen" fullscreen_placed
quit_with_ctrl_q
check "Ctrl+Q in fullscreen: status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]

start_game "$work/audio3.raw"
check "a game left in fullscreen starts in fullscreen" fullscreen_placed
# Start a game with a click in fullscreen: START mapped at scale 4.
settle full-title 5 title_drawn full-title
click_client 60 235
row6_white() { local c; for c in 1 2 6 11; do is_colour "$1" $((20 * c - 8)) 57 FFFFFF || return 1; done; }
settle full-game 5 row6_white full-game
check "a click on START in fullscreen starts a game" row6_white full-game
key F11
check "F11 leaves fullscreen for the window at scale 4" window_at_scale 4

# The title says what the picture does not.
title() { xdotool getwindowname "$wid"; }
title_is() {  # title_is TEXT: waits a moment for the window manager to see it
  local n
  for n in $(seq 40); do [ "$(title)" = "$1" ] && return 0; sleep 0.05; done
  echo "  the title is \"$(title)\""
  return 1
}
check "the ball on the paddle is no pause" title_is "QEB-Tolvan 1.41"
key space
key p
check "paused: the title says so" title_is "QEB-Tolvan 1.41 — paused"
key m
check "paused with auto-move" title_is "QEB-Tolvan 1.41 — paused — auto-move"
key space
check "playing with auto-move" title_is "QEB-Tolvan 1.41 — auto-move"
key m
check "playing: the caption alone" title_is "QEB-Tolvan 1.41"

# Rolling from one arrow to the other: with the X server's auto-repeat off,
# only the window pressing the held arrow again keeps the paddle going after
# the other arrow comes up.
if command -v xset >/dev/null; then
  xset r off
  paddle_x() {  # the paddle's left edge, from its row of pixels inside the frame
    shot paddle
    local row
    row=$(convert "$work/paddle.png" -crop "$((224 * scale))x1+$win_x+$((win_y + 195 * scale))" +repage \
      -depth 8 txt:- | awk -F'[,: ]+' -v s="$scale" 'NR > 1 && $1 >= 4 * s && $0 !~ /#000000/ { print int($1 / s); exit }')
    echo "${row:--1}"
  }
  xdotool keydown Left
  sleep 0.1
  xdotool keydown Right
  xdotool keyup Left
  x1=$(paddle_x)
  sleep 0.2
  x2=$(paddle_x)
  xdotool keyup Right
  xset r on
  check "after Left comes up, the Right still held moves the paddle ($x1 then $x2)" [ "$x2" -gt "$x1" ]
else
  echo "note: xset is missing; the roll-over is left to the unit tests"
fi

# The close button (openbox's Alt+F4 asks the window to close the same way).
key alt+F4
await_game_end "the close button"
check "the close button ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]

# ------------------------------------------------- the command line's say
printf 'fullscreen=true\nscale=4\n' >"$settings"
cp "$settings" "$work/settings-before"
start_game "$work/audio4.raw" --windowed --scale 2
check "--windowed --scale 2 over a remembered fullscreen" window_at_scale 2
quit_with_ctrl_q
check "the command line is not remembered" cmp -s "$settings" "$work/settings-before"

printf 'fullscreen=true\nscale=2\n' >"$settings"
start_game "$work/audio5.raw" --scale 9 --windowed
check "--scale 9 brings the window down to what fits" window_at_scale 4
check "and says so on standard error" grep -q 'scale 9 does not fit the screen; it has scale 4' "$work/game.err"
quit_with_ctrl_q

printf '\x00\x01damaged\xff\nscale=seven\n' >"$settings"
start_game "$work/audio6.raw"
check "a damaged settings file: the automatic window" window_at_scale 3
quit_with_ctrl_q
check "and no complaint about it" bash -c "! grep -qi 'settings' '$work/game.err'"

start_game "$work/audio7.raw" --fullscreen
check "--fullscreen starts in fullscreen" fullscreen_placed
quit_with_ctrl_q

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the game said:"
  sed 's/^/  game: /' "$work/game.err"
  exit 1
fi
echo "all checks passed"
