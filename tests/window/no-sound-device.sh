#!/usr/bin/env bash
# A first start where no sound device can be opened (SDL's sound driver made
# to fail): the game says so in its message box before its window shows,
# never over an empty window, and then plays silent. Whatever box is
# showing, at the start or at the shutdown, SIGTERM, SIGINT and SIGHUP close
# the game as they do without one: the score file saved, the sound clip's
# file gone, the box gone with the game, exit status 0.
#
# usage: no-sound-device.sh GAME SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

game=$1
src=$2
. "$src/tests/window/lib.sh"
start_display 1024x768

window_shown() { [ -n "$(xdotool search --onlyvisible --classname qeb-tolvan 2>/dev/null)" ]; }
start_silent() {  # start_silent NAME: the game with a sound driver that cannot open
  export XDG_DATA_HOME=$work/$1
  data=$XDG_DATA_HOME/qeb-tolvan
  SDL_AUDIODRIVER=nonexistent env --default-signal=INT,HUP "$game" 2>"$work/$1.err" &
  game_pid=$!
}
not_shown() { ! window_shown; }
no_box_left() { [ -z "$(box_id)" ]; }
clip_gone() { [ -d "$data/Temp" ] && [ ! -e "$data/Temp/z\$snd_tmp.wav" ]; }

# What a plain close leaves in the score file of a first start: the table
# every start without a device must save too.
export XDG_DATA_HOME=$work/reference
start_game "$work/reference.raw"
stop_game TERM
reference=$work/reference/qeb-tolvan/qtolv_e.dat
[ -s "$reference" ] || die "a plain first start saved no score file"

# ----------------------------------------- a signal while the box shows
for sig in TERM INT HUP; do
  start_silent "$sig"
  await_box 45 || die "no message box within 45 s of a start without a sound device ($sig)"
  check "SIG$sig: the box shows before the game's window, not over it" not_shown
  stop_game "$sig"
  check "SIG$sig while the box shows ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]
  check "SIG$sig: the box went with the game" no_box_left
  check "SIG$sig: the score file saved as by a plain close" cmp -s "$reference" "$data/qtolv_e.dat"
  check "SIG$sig: the sound clip's file removed" clip_gone
  check "SIG$sig: the message printed where its box was closed" \
    grep -q "^qeb-tolvan: No sound device can be opened: " "$work/$sig.err"
done

# --------------------------------- the box answered: the game plays silent
start_silent answered
await_box 45 || die "no message box within 45 s of a start without a sound device"
timeout 2 xdotool windowfocus --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
wid=$(timeout 30 xdotool search --sync --onlyvisible --classname qeb-tolvan 2>/dev/null | head -1)
[ -n "$wid" ] || die "no window within 30 s of the box's answer"
window_geometry
scale=$((win_w / 224))
title_drawn() { [ "$(count_colour "$1" 50 60 110 73 FF0000)" -gt 0 ]; }
settle answered 5 title_drawn answered
check "after the box the window shows the title page" title_drawn answered
xdotool key --window "$wid" Return
sleep 0.5
check "a game starts without sound (the game still runs)" kill -0 "$game_pid"

# ----------------------------------------- a box at the shutdown
# The score file's place taken by a folder: the close cannot save, and says
# so in a box. A signal then ends the game all the same.
rm -f "$data/qtolv_e.dat"
mkdir "$data/qtolv_e.dat"
xdotool key --window "$wid" ctrl+q
await_box 45 || fail "no message box for a save that fails"
if [ -n "$box" ]; then
  stop_game TERM
  check "SIGTERM while the shutdown's box shows ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]
  check "SIGTERM: the shutdown's box went with the game" no_box_left
  check "the sound clip's file removed after that shutdown too" clip_gone
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
