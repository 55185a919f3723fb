#!/usr/bin/env bash
# The game's shutdown runs however the end comes: SIGTERM while a message
# box shows closes the box and the game at once, as SIGTERM without a box
# does; and the X server going away (mid-game, or with a box showing)
# saves the table and takes the sound file away all the same, and the
# recording gets its closing lines.
#
# A game killed while its box shows leaves the box behind, but not its
# hold on the data folder.
#
# usage: display-gone.sh GAME DRIVER SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail
game=$1
driver=$2
src=$3
source "$src/tests/window/lib.sh"

sound_file() { echo "$data/Temp/z\$snd_tmp.wav"; }

box_shows() { [ -n "$(box_id)" ]; }
no_box() { ! box_shows; }

# Starts the game (its pid in game_pid) and waits until WHAT holds.
launch() {  # launch WHAT ARGS...
  local what=$1; shift
  SDL_DISKAUDIOFILE=$work/audio.raw env --default-signal=INT "$game" "$@" 2>"$work/game.err" &
  game_pid=$!
  for _ in $(seq 200); do "$what" && break; sleep 0.1; done
  "$what" || die "$what did not come within 20 s"
  sleep 0.3
}

ended_within() {  # ended_within SECONDS: waits for the game; its status in status
  local n=$(( $1 * 10 ))
  for _ in $(seq "$n"); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=; status=timeout
    return 1
  fi
  wait "$game_pid"; status=$?; game_pid=
}

# ------------------------------------------- SIGTERM while a box shows
start_display 1024x768
launch box_shows --record /dev/full
kill -TERM "$game_pid"
ended_within 5
check "SIGTERM while a box shows ends the game at once (status $status)" [ "$status" = 0 ]
check "and it saved its table" [ -f "$data/qtolv_e.dat" ]
check "and took its sound file away" [ ! -e "$(sound_file)" ]
check "the box said why, on standard error as nobody read it" grep -q "Cannot record to /dev/full" "$work/game.err"
for _ in $(seq 20); do box_shows || break; sleep 0.1; done
check "and no box is left behind" no_box

# ------------------------------------------- SIGKILL while a box shows
launch box_shows --record /dev/full
box_pids=$(ps -o pid= --ppid "$game_pid")
kill -KILL "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=
check "the box outlives the game killed under it" box_shows
printf 'state\n' | "$driver" --dir "$data" >/dev/null 2>"$work/driver.err"
status=$?
check "but the folder is free for the next copy (driver status $status: $(cat "$work/driver.err"))" [ "$status" = 0 ]
# The box runs in a process group of its own.
for p in $box_pids; do kill -KILL -- "-$p" 2>/dev/null; done
for _ in $(seq 20); do box_shows || break; sleep 0.1; done

# ------------------------------------------- the X server goes away
server_gone() {
  kill -KILL "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=
}
game_window() { xdotool search --onlyvisible --classname qeb-tolvan >/dev/null 2>&1; }

# Mid-game, on a first run, with sound and auto-move toggled.
rm -rf "$data"
start_display 1024x768
QEB_TOLVAN_STATE=1 launch game_window --record "$work/game.replay"
wid=$(xdotool search --onlyvisible --classname qeb-tolvan | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Return; sleep 0.3; xdotool key s m; sleep 0.5
server_gone
ended_within 10
check "the X server going away ends the game with 1 (status $status)" [ "$status" = 1 ]
check "and says so" grep -q "the display went away; the game closes" "$work/game.err"
check "having closed the game as ever" grep -q '^qeb-tolvan-state exit .*"AutoMove":true.*"SoundOn":false' "$work/game.err"
check "a first run writes its table" [ -f "$data/qtolv_e.dat" ]
check "the sound file is taken away" [ ! -e "$(sound_file)" ]
check "and the recording has its closing lines" [ "$(tail -2 "$work/game.replay" | tr '\n' ' ')" = "state close " ]

# With a box showing.
rm -rf "$data"
start_display 1024x768
launch box_shows --record /dev/full
server_gone
ended_within 10
check "the X server going away while a box shows ends the game (status $status)" [ "$status" = 1 ]
check "and it saved its table" [ -f "$data/qtolv_e.dat" ]
check "and took its sound file away" [ ! -e "$(sound_file)" ]

[ "$failures" -eq 0 ] && exit 0
exit 1
