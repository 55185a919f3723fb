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
for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps brings it)"; exit 77; }
done

work=$(mktemp -d /tmp/qeb-window.XXXXXX)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
die() { echo "FAIL: $*"; [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err"; exit 1; }

# A display of our own: Xvfb picks a free number and tells us which.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(tr -d '\n' <"$work/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=disk
# The leak checker of a sanitizer build would report what the X and D-Bus
# libraries keep until the process ends; those are not the game's.
export LSAN_OPTIONS=suppressions=$src/tests/window/lsan.supp:print_suppressions=0
data=$XDG_DATA_HOME/qeb-tolvan

# ---------------------------------------------------------------- helpers
start_game() {  # start_game AUDIOFILE
  export SDL_DISKAUDIOFILE=$1
  # A script's background job starts with SIGINT ignored, and the game
  # rightly leaves an ignored SIGINT alone; as started from a terminal,
  # it has its default.
  env --default-signal=INT "$game" 2>"$work/game.err" &
  game_pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --classname qeb-tolvan 2>/dev/null | head -1)
  [ -n "$wid" ] || die "no window of class qeb-tolvan within 10 s"
  local info
  info=$(xwininfo -id "$wid")
  win_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  win_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  win_w=$(sed -n 's/.*Width: *//p' <<<"$info")
  win_h=$(sed -n 's/.*Height: *//p' <<<"$info")
  scale=$((win_w / 224))
  timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  # Park the pointer off the window, so no label is lit by accident.
  xdotool mousemove 5 5
  sleep 0.4
}

stop_game() {  # stop_game SIGNAL; sets stop_status
  kill -"$1" "$game_pid"
  local waited=0
  while kill -0 "$game_pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.05; waited=$((waited + 1)); done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 5 s of SIG$1"
    kill -KILL "$game_pid"
  fi
  wait "$game_pid"
  stop_status=$?
  game_pid=
}

shot() { import -window root "$work/$1.png"; }

# Takes screenshot SHOT until PREDICATE... holds for it or SECONDS have
# passed: the game answers within a frame, but a loaded machine may be slow
# to show it. The checks that follow look at the last screenshot.
settle() {  # settle SHOT SECONDS PREDICATE...
  local name=$1 deadline=$((SECONDS + $2))
  shift 2
  while :; do
    shot "$name"
    "$@" >/dev/null 2>&1 && return 0
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# The colour (RRGGBB) of client pixel (x, y) in a screenshot: the middle of
# the square that pixel is drawn as.
pixel() {  # pixel SHOT X Y
  local sx=$((win_x + $2 * scale + scale / 2)) sy=$((win_y + $3 * scale + scale / 2))
  convert "$work/$1.png" -crop "1x1+$sx+$sy" -depth 8 -format '%[hex:p{0,0}]' info: | cut -c1-6
}

# A client rectangle (x1, y1)-(x2, y2), right and bottom excluded, cut out
# of a screenshot at the window's scale.
crop() {  # crop SHOT X1 Y1 X2 Y2 OUT
  convert "$work/$1.png" -crop "$((($4 - $2) * scale))x$((($5 - $3) * scale))+$((win_x + $2 * scale))+$((win_y + $3 * scale))" \
    +repage "$work/$6.png"
}

# How many screen pixels of COLOUR lie in a client rectangle.
count_colour() {  # count_colour SHOT X1 Y1 X2 Y2 RRGGBB
  crop "$1" "$2" "$3" "$4" "$5" count
  convert "$work/count.png" -fill black +opaque "#$6" -fill white -opaque "#$6" \
    -format '%[fx:round(mean*w*h)]' info:
}

differing_pixels() {  # differing_pixels A.png B.png
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

is_colour() {  # is_colour SHOT X Y RRGGBB
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "${got^^}" = "${4^^}" ] || { echo "  client pixel ($2, $3) is #$got, not #$4"; return 1; }
}

nonzero() { [ "$1" -gt 0 ] || { echo "  found none"; return 1; }; }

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
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  [ -n "$(xdotool search --onlyvisible --classname qeb-tolvan 2>/dev/null)" ] && window_seen=yes
  # The box has the title and no class; its title is UTF-8 text, which
  # xwininfo shows and xdotool's name search does not match.
  box=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "QEB Tolvan": ().*/\1/p' | head -1)
  if [ -n "$box" ]; then
    timeout 5 xdotool windowfocus --sync "$box" key Return 2>/dev/null && answered=$box
  fi
  sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game still runs 5 s after a damaged score file"; kill -KILL "$game_pid"; fi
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

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the game said:"
  sed 's/^/  game: /' "$work/game.err"
  exit 1
fi
echo "all checks passed"
