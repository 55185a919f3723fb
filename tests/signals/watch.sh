#!/usr/bin/env bash
# --watch with the real game: a recording whose counts are absurd neither
# freezes the watching nor keeps it from closing on SIGTERM; a temporary
# folder that is not there is one line; and the private folders of killed
# watchings do not pile up.
#
# usage: watch.sh GAME
set -uo pipefail
game=$1
. "$(dirname "$0")/../lib/offscreen-game.sh" watch
mkdir -p "$work/tmp"
game_env+=(TMPDIR="$work/tmp")

# Runs until SIGTERM after a second, and must be gone within five more.
terminated_in_time() {  # NAME ARGS...
  local name=$1; shift
  "${game_env[@]}" QEB_TOLVAN_STATE=1 "$game" "$@" 2>"$work/$name.err" &
  pid=$!
  sleep 1
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$name: still running 5 s after SIGTERM"
    kill -KILL "$pid"; wait "$pid" 2>/dev/null; pid=
    return
  fi
  wait "$pid"; local status=$?; pid=
  expect "$name: closes on SIGTERM with 0 (was $status)" [ "$status" -eq 0 ]
  expect "$name: as a close, with its state line" grep -q '^qeb-tolvan-state exit ' "$work/$name.err"
}

{ printf 'seed 0\nscorefile none\n'
  for _ in $(seq 20); do echo 'second 1000000000'; done
  echo watch-from-here
  for _ in $(seq 8); do echo 'second 1000000000'; done
  echo 'tick 1000000000'; } >"$work/idle.replay"
terminated_in_time "idle counts" --watch "$work/idle.replay"

# A game whose ball waits on the paddle for four billion ticks (none of
# them idle) before the mark: the run-up itself answers.
{ printf 'seed 1\nscorefile none\nkey 13\n'
  for _ in $(seq 4); do echo 'tick 1000000000'; done
  printf 'watch-from-here\ntick 100\n'; } >"$work/busy.replay"
terminated_in_time "a long run-up" --watch "$work/busy.replay"
expect "no private folder is left behind" [ -z "$(ls -A "$work/tmp")" ]

# A temporary folder that is not there: one line, status 1.
timeout 20 "${game_env[@]}" TMPDIR=/nonexistent "$game" --watch "$work/idle.replay" >/dev/null 2>"$work/notmp.err"
status=$?
expect "TMPDIR not there: status 1 (was $status)" [ "$status" -eq 1 ]
expect "and one line ($(head -c 200 "$work/notmp.err"))" \
  [ "$(cat "$work/notmp.err")" = "qeb-tolvan: cannot make a private folder to watch in: /nonexistent: No such file or directory" ]

# The folder of a killed watching goes at the next watching; one in use,
# and what is not a watching's, stay.
mkdir -p "$work/tmp/qeb-tolvan-watch-Old123/Temp" "$work/tmp/qeb-tolvan-watch-Busy12" "$work/tmp/qeb-tolvan-watch-mine"
echo x >"$work/tmp/qeb-tolvan-watch-Old123/Temp/z\$snd_tmp.wav"
touch -d '1 hour ago' "$work/tmp/qeb-tolvan-watch-Old123" "$work/tmp/qeb-tolvan-watch-Busy12" "$work/tmp/qeb-tolvan-watch-mine"
exec 7<"$work/tmp/qeb-tolvan-watch-Busy12"
flock -n 7 || fail "cannot lock the folder in use"
terminated_in_time "a later watching" --watch "$work/idle.replay"
expect "the killed watching's folder is gone" [ ! -e "$work/tmp/qeb-tolvan-watch-Old123" ]
expect "the one in use stays" [ -d "$work/tmp/qeb-tolvan-watch-Busy12" ]
expect "a folder of another name stays" [ -d "$work/tmp/qeb-tolvan-watch-mine" ]
exec 7<&-

[ "$failures" -eq 0 ] && exit 0
exit 1
