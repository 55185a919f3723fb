#!/usr/bin/env bash
# The real game in a real window: started under Xvfb with a private data
# folder and SDL's disk audio driver, looked at through screenshots, played
# with synthetic keys and mouse moves, ended with SIGTERM, started again.
#
# usage: real-window.sh GAME SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

game=$1
src=$2
. "$src/tests/window/lib.sh"
start_display 1280x1024

# ------------------------------------------------------- no font at all
# The letters come from the game's own glyph table: with fontconfig given an
# empty configuration the game starts all the same, and its title page is
# compared with the one of the first start below.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/nofont.conf"
export FONTCONFIG_FILE=$work/nofont.conf XDG_DATA_HOME=$work/nofont
start_game "$work/nofont.raw"
title_drawn() { [ "$(count_colour "$1" 50 60 110 73 FF0000)" -gt 0 ]; }
settle nofont 5 title_drawn nofont
check "without any font the title page is drawn" title_drawn nofont
crop nofont 0 0 224 259 nofont-client
stop_game TERM
check "without any font SIGTERM ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]
unset FONTCONFIG_FILE
export XDG_DATA_HOME=$work/data

# ------------------------------------------------- a damaged score file
# "File Error!", and the program ends through its shutdown without ever
# showing its window. Where a message box can be shown it is answered.
mkdir -p "$work/damaged/qeb-tolvan"
printf 'not a score file at all, no' >"$work/damaged/qeb-tolvan/qtolv_e.dat"
XDG_DATA_HOME=$work/damaged SDL_DISKAUDIOFILE=$work/damaged.raw "$game" 2>"$work/damaged.err" &
game_pid=$!
window_seen=no
answered=
# A deadline, not a count of rounds: on a loaded machine each round's X
# tools take longer, and the box may need more than one Return to close.
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$game_pid" 2>/dev/null || break
  [ -n "$(xdotool search --onlyvisible --classname qeb-tolvan 2>/dev/null)" ] && window_seen=yes
  # The box's title is UTF-8 text, which xwininfo shows and xdotool's name
  # search does not match.
  box=$(box_id)
  if [ -n "$box" ]; then
    timeout 2 xdotool windowfocus --sync "$box" key Return 2>/dev/null && answered=$box
  fi
  sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game still runs 20 s after a damaged score file"; kill -KILL "$game_pid"; fi
wait "$game_pid"
status=$?
game_pid=
check "a damaged score file ends the program with status 0 (was $status)" [ "$status" -eq 0 ]
check "a damaged score file never shows the game's window" [ "$window_seen" = no ]
answered_or_printed() { [ -n "$answered" ] || grep -q '^qeb-tolvan: File Error!$' "$1"; }
check "\"File Error!\" shown, or printed where no message box can be shown" answered_or_printed "$work/damaged.err"
check "the temporary sound file is gone after that shutdown too" test ! -e "$work/damaged/qeb-tolvan/Temp/z\$snd_tmp.wav"

# ------------------------------------------------ first start: no files yet
start_game "$work/audio1.raw"
settle title 5 title_drawn title
crop title 0 0 224 259 title-client
check "title page the same as without any font" \
  [ "$(differing_pixels "$work/nofont-client.png" "$work/title-client.png")" = 0 ]

whole_multiple() { [ "$scale" -ge 1 ] && [ "$win_w" -eq $((224 * scale)) ] && [ "$win_h" -eq $((259 * scale)) ]; }
check "window is a whole multiple of 224 x 259 (${win_w} x ${win_h}, scale $scale)" whole_multiple
# 80% of 1024 lines fits 3 x 259 and not 4 x 259.
check "scale chosen for a 1024-line display is 3" [ "$scale" -eq 3 ]
check "window caption is the game's" [ "$(xdotool getwindowname "$wid")" = "QEB-Tolvan 1.41" ]
centred() { [ "$win_x" -eq $(((1280 - win_w) / 2)) ] && [ "$win_y" -eq $(((1024 - win_h) / 2)) ]; }
check "window centred on the display (at $win_x, $win_y)" centred
# Not resizable, so no maximising either: the window manager is told that
# its smallest and largest size are both the one it has.
fixed_size() {
  local hints
  hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
  grep -q "minimum size: $win_w by $win_h" <<<"$hints" && grep -q "maximum size: $win_w by $win_h" <<<"$hints"
}
check "window has a fixed size" fixed_size
check "window carries the program's icon" bash -c "xprop -id $wid _NET_WM_ICON | head -c 200 | grep -q 'Icon (32 x 32)'"
# Its corners are transparent: the first value after the size is the top
# left pixel, ARGB, whose alpha is 0.
icon_corner() { xprop -id "$wid" -notype 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | cut -d, -f3; }
check "the icon's corners are transparent (top left pixel $(icon_corner))" \
  bash -c '[ $(( $1 >> 24 )) -eq 0 ]' _ "$(icon_corner)"

# The logo band is the atlas's title logo, pixel for pixel, at the scale.
convert "$src/assets/atlas.png" -crop 224x60+0+203 +repage -sample "$((scale * 100))%" "$work/logo-expected.png"
crop title 0 0 224 60 logo-shown
check "logo band shows the atlas's title logo, crisp at scale $scale" \
  [ "$(differing_pixels "$work/logo-expected.png" "$work/logo-shown.png")" = 0 ]
box_black() { is_colour title 200 62 000000 && is_colour title 218 193 000000 && is_colour title 11 150 000000; }
check "info box is black around its text" box_black
check "help heading \"Control:\" in red" title_drawn title
check "START label in navy" nonzero "$(count_colour title 51 229 93 242 000080)"
check "no label lit with the pointer away" [ "$(count_colour title 0 199 224 259 FF0000)" -eq 0 ]

# The pointer over START lights it red; moving away puts it out.
xdotool mousemove "$((win_x + 60 * scale))" "$((win_y + 235 * scale))"
start_lit() { [ "$(count_colour hover 51 229 93 242 FF0000)" -gt 0 ]; }
settle hover 3 start_lit
check "START lit red under the pointer" start_lit
check "START has no navy left while lit" [ "$(count_colour hover 51 229 93 242 000080)" -eq 0 ]
xdotool mousemove 5 5
start_navy() { [ "$(count_colour unhover 51 229 93 242 000080)" -gt 0 ]; }
settle unhover 3 start_navy
check "START navy again once the pointer left" start_navy

# Enter starts board 1: its white bricks of row 6 (cells x 2..20 + 20 (c - 1),
# y 53..61).
xdotool key Return
row6_white() { local c; for c in 1 2 6 11; do is_colour "$1" $((20 * c - 8)) 57 FFFFFF || return 1; done; }
settle game 5 row6_white game
check "game page shows board 1's white bricks in row 6" row6_white game
check "ball held on the paddle at (75, 170)" [ "$(pixel game 79 174)" != 000000 ]

# Space releases the ball; a second later it is elsewhere.
xdotool key space
sleep 1
ball_gone() { is_colour play 79 174 000000; }
settle play 3 ball_gone
crop game 0 0 224 209 pad-before
crop play 0 0 224 209 pad-after
check "playfield changed a second after Space" nonzero "$(differing_pixels "$work/pad-before.png" "$work/pad-after.png")"
check "ball left its place on the paddle" ball_gone

# S switches the sound off for the next start; the status panel shows it.
press_s() {  # press_s SHOT: S, then wait until the status panel has changed
  crop "$1" 0 209 224 259 panel-before
  xdotool key s
  panel_changed() {
    crop "$1" 0 209 224 259 panel-after
    [ "$(differing_pixels "$work/panel-before.png" "$work/panel-after.png")" != 0 ]
  }
  settle "$1" 5 panel_changed "$1"
  check "status panel redrawn after S" panel_changed "$1"
}
press_s play
stop_game TERM
check "SIGTERM ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]
score=$data/qtolv_e.dat
check "score file written at shutdown" test -f "$score"
size=$(stat -c %s "$score" 2>/dev/null || echo 0)
check "score file with no best players has 24 bytes (has $size)" [ "$size" -eq 24 ]
# With no entries the sound setting follows header, count, filler and
# checksum: offset 14.
sound_byte() { od -An -tu1 -j14 -N1 "$score" | tr -d ' '; }
check "score file holds sound off after S" [ "$(sound_byte)" = 0 ]
check "temporary sound file removed" test ! -e "$data/Temp/z\$snd_tmp.wav"
check "data folder is private" [ "$(stat -c %a "$data")" = 700 ]
# The disk audio driver writes every sample the device plays, silence as
# zeros.
has_sound() { [ -s "$1" ] && od -An -tx1 -v "$1" | tr -d ' \n' | grep -q '[1-9a-f]'; }
check "the board-start sound reached the audio device" has_sound "$work/audio1.raw"

# ------------------------------------------ second start: settings came back
start_game "$work/audio2.raw"
settle title2 5 title_drawn title2
check "title page back on a fresh start" title_drawn title2
xdotool key Return
settle game2 5 row6_white game2
check "second game on board 1" row6_white game2
no_sound() { ! has_sound "$1"; }
check "no sound on a board start with sound switched off" no_sound "$work/audio2.raw"
press_s game2
# Ctrl+C in the terminal that started it closes the game the same way.
stop_game INT
check "SIGINT ends the game with status 0 too (was $stop_status)" [ "$stop_status" -eq 0 ]
# The setting came back as off, so S turned it on again.
check "sound setting came back and S switched it on" [ "$(sound_byte)" = 1 ]

# ------------------- third start: the addresses opened, the terminal hangs up
# The desktop's opener is one that writes down what it was handed.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH
start_game "$work/audio3.raw"
settle title3 5 title_drawn title3
# The title page's two addresses reach it as URLs: the web address with a
# scheme (a bare host name would be taken for a file), the mail address
# with the blank of its query encoded.
xdotool mousemove "$((win_x + 20 * scale))" "$((win_y + 181 * scale))" click 1
xdotool mousemove "$((win_x + 125 * scale))" "$((win_y + 181 * scale))" click 1
xdotool mousemove 5 5
for _ in $(seq 50); do [ "$(wc -l <"$work/opened" 2>/dev/null || echo 0)" -ge 2 ] && break; sleep 0.1; done
# The two openers run apart, in either order.
check "the web label opens an https:// URL" grep -q '^https://[^ ]*$' "$work/opened"
check "the mail label opens mailto: with its subject encoded" \
  grep -q '^mailto:[^ ]*?subj=QEB-Tolvan%201\.41$' "$work/opened"
xdotool key Return
settle game3 5 row6_white game3
check "third game on board 1" row6_white game3
press_s game3
# A closed terminal, or the session ending, closes the game the same way:
# what the player changed is kept and the sound file goes.
stop_game HUP
check "SIGHUP ends the game with status 0 too (was $stop_status)" [ "$stop_status" -eq 0 ]
check "score file saved on SIGHUP, with the sound S switched off" [ "$(sound_byte)" = 0 ]
check "temporary sound file removed after SIGHUP" test ! -e "$data/Temp/z\$snd_tmp.wav"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the game said:"
  sed 's/^/  game: /' "$work/game.err"
  exit 1
fi
echo "all checks passed"
