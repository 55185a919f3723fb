#!/usr/bin/env bash
# Only one running copy may own a data folder: a second game says so and
# exits 1, a second replay driver (--dir) exits 2, and neither writes
# anything. The first copy's hold ends with it, however it ends.
#
# usage: two-copies.sh GAME DRIVER
set -uo pipefail
game=$1
driver=$2
. "$(dirname "$0")/../lib/offscreen-game.sh" lock

# Everything in the data folder, with sizes and times: what "writing
# nothing" is checked against.
snapshot() { find "$data" -printf '%P %y %s %T@\n' | LC_ALL=C sort; }

wait_for_hold() {  # until the sound file of the holding copy is there
  for _ in $(seq 200); do
    [ -f "$data/Temp/z\$snd_tmp.wav" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

second_copies_are_kept_out() {  # DESCRIPTION of the holder
  local before status err
  before=$(snapshot)
  err=$(printf 'key 13\ntick 5\n' | "$driver" --dir "$data" 2>&1 >"$work/out")
  status=$?
  [ "$status" -eq 2 ] && pass "$1: a second driver exits 2" || fail "$1: a second driver exited $status"
  [ "$err" = "qeb-tolvan-replay: QEB Tolvan is already running: another copy keeps its files in $data." ] &&
    pass "$1: and says why" || fail "$1: the driver said: $err"
  [ ! -s "$work/out" ] || fail "$1: the second driver ran the script: $(cat "$work/out")"

  err=$("${game_env[@]}" "$game" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] && pass "$1: a second game exits 1" || fail "$1: a second game exited $status"
  case $err in
    *"QEB Tolvan is already running: another copy keeps its files in $data."*) pass "$1: and says why" ;;
    *) fail "$1: the game said: $err" ;;
  esac
  [ "$(snapshot)" = "$before" ] && pass "$1: nothing was written" || fail "$1: the data folder changed"
}

# A replay driver holds the folder while it plays a long game (the ball
# waits on the paddle: no tick of it is idle, so none is passed over).
printf 'key 13\ntick 1000000000\n' | "$driver" --dir "$data" >/dev/null 2>"$work/holder.err" &
pid=$!
wait_for_hold || { fail "the first driver did not start: $(cat "$work/holder.err")"; exit 1; }
second_copies_are_kept_out "a driver holds the folder"

# Killed, it lets go at once: the kernel drops its lock.
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
printf 'key 13\n' | "$driver" --dir "$data" >/dev/null 2>&1 && pass "a killed pid lets go" ||
  fail "the folder stayed held after its pid was killed"

# The game holds it the same way, and lets go when it is closed.
rm -f "$data/Temp/z\$snd_tmp.wav" "$data/qtolv_e.dat"
# (env execs the game, so that $! is the game itself.)
"${game_env[@]}" "$game" 2>"$work/holder.err" &
pid=$!
wait_for_hold || { fail "the first game did not start: $(cat "$work/holder.err")"; exit 1; }
second_copies_are_kept_out "a game holds the folder"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] && pass "the first game closes on SIGTERM" || fail "the first game exited $status: $(cat "$work/holder.err")"
[ -f "$data/qtolv_e.dat" ] && pass "and saves its table" || fail "the first game saved nothing"
printf 'key 13\n' | "$driver" --dir "$data" >/dev/null 2>&1 && pass "a closed game lets go" ||
  fail "the folder stayed held after the game closed"

[ "$failures" -eq 0 ] && exit 0
exit 1
