#!/usr/bin/env bash
# The game's message boxes, each in a process of its own: the box at start-up
# (a damaged score file) shows every time, however the game's other threads
# are busy at that moment, and a box over the game's window stays above it.
#
# usage: box-process.sh GAME SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail
game=$1
src=$2
. "$src/tests/window/lib.sh"
start_display 1280x1024

# Return until the box has gone (a key that comes before the box reads the
# keyboard is lost).
answer_box() {
  local deadline=$((SECONDS + 10))
  while [ -n "$(box_id)" ] && [ "$SECONDS" -lt "$deadline" ]; do
    timeout 2 xdotool windowfocus --sync "$box" key Return 2>/dev/null
    sleep 0.1
  done
  [ -z "$(box_id)" ]
}

# ------------------------------------ the start-up box, time after time
# The box comes while the sound device is being opened on another thread;
# a box made by forking the game then hung now and then on a lock that
# thread held, and never showed.
starts=8
shown=0
for i in $(seq "$starts"); do
  mkdir -p "$work/damaged$i/qeb-tolvan"
  printf 'not a score file at all, no' >"$work/damaged$i/qeb-tolvan/qtolv_e.dat"
  XDG_DATA_HOME=$work/damaged$i SDL_DISKAUDIOFILE=$work/damaged$i.raw "$game" 2>"$work/game.err" &
  game_pid=$!
  if await_box 15 && answer_box; then
    await_game_end "start $i's box was answered"
    if [ "$stop_status" -eq 0 ]; then shown=$((shown + 1)); else echo "start $i: status $stop_status after the box"; fi
  else
    echo "start $i: no box within 15 s, or it would not close"
    sed 's/^/  game: /' "$work/game.err"
    pstree -p "$game_pid" 2>/dev/null
    # The box runs in a process group of its own.
    for p in $(ps -o pid= --ppid "$game_pid" 2>/dev/null); do kill -KILL -- "-$p" 2>/dev/null; done
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=
  fi
done
check "the start-up box shows and closes the game each time ($shown of $starts)" [ "$shown" -eq "$starts" ]

# ------------------------------------------ a box over the game's window
# A recording whose reader goes away: the game says so in a box over its
# window while it plays on.
export XDG_DATA_HOME=$work/data
mkfifo "$work/recording"
( head -c 1 "$work/recording" >/dev/null ) &
start_game "$work/audio.raw" --record "$work/recording"
xdotool key Return
if await_box 15; then
  check "the box over the window is kept above it (transient for the game's window)" \
    bash -c "xprop -id $box WM_TRANSIENT_FOR | grep -q '# $(printf '0x%x' "$wid")\$'"
  check "it closes on Return" answer_box
  check "and the game plays on" kill -0 "$game_pid"
else
  fail "no box over the window within 15 s of a recording's reader going away"
fi
stop_game TERM
check "SIGTERM then ends the game with status 0 (was $stop_status)" [ "$stop_status" -eq 0 ]

[ "$failures" -eq 0 ] && exit 0
exit 1
