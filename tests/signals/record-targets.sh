#!/usr/bin/env bash
# Where --record may write, with the real game: never over the game's own
# files nor over a file that is there, and into a pipe without waiting for
# its reader and without dying when the reader goes away.
#
# usage: record-targets.sh GAME
set -uo pipefail
game=$1
. "$(dirname "$0")/../lib/offscreen-game.sh" record-targets

started() {  # until the sound file of the running game is there
  for _ in $(seq 200); do
    [ -f "$data/Temp/z\$snd_tmp.wav" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# A first run makes the data folder and the table.
"${game_env[@]}" "$game" 2>"$work/first.err" &
pid=$!
started || { fail "the game did not start: $(cat "$work/first.err")"; exit 1; }
kill -TERM "$pid"; wait "$pid"; pid=
[ -f "$data/qtolv_e.dat" ] || { fail "the first run saved no table"; exit 1; }
table=$(od -An -tx1 "$data/qtolv_e.dat")
echo mine >"$work/mine.txt"

refused() {  # refused WHY ARGS...: exit 2 at once with that line, nothing changed
  local why=$1; shift
  timeout 20 "${game_env[@]}" "$game" "$@" >/dev/null 2>"$work/err"
  local status=$?
  expect "$* exits 2 (was $status)" [ "$status" -eq 2 ]
  expect "$* says why ($(head -1 "$work/err"))" [ "$(head -1 "$work/err")" = "qeb-tolvan: $why" ]
}
refused "Cannot record to $data/qtolv_e.dat: it is in the game's data folder $data, whose files only the game writes" \
  --record "$data/qtolv_e.dat" --replace
refused "Cannot record to $work/mine.txt: a file of that name is there already (--replace writes over it)" \
  --record "$work/mine.txt"
expect "the table is untouched" [ "$(od -An -tx1 "$data/qtolv_e.dat")" = "$table" ]
expect "the player's file is untouched" [ "$(cat "$work/mine.txt")" = mine ]

# A pipe nobody reads: the game starts at once, says so, and closes with
# its files as ever.
mkfifo "$work/pipe"
"${game_env[@]}" "$game" --record "$work/pipe" 2>"$work/unread.err" &
pid=$!
expect "a pipe nobody reads does not hold the game" started
kill -TERM "$pid"; wait "$pid"; status=$?; pid=
expect "and it closes on SIGTERM with 0 (was $status)" [ "$status" -eq 0 ]
expect "having said that nobody reads the pipe" \
  grep -qF "Cannot record to $work/pipe: No such device or address (nobody reads from it)" "$work/unread.err"

# A reader that goes away: the game says the recording failed and plays
# on; closed, it saves as ever.
rm -f "$data/qtolv_e.dat"
head -c 1 "$work/pipe" >/dev/null &
reader=$!
"${game_env[@]}" "$game" --record "$work/pipe" 2>"$work/gone.err" &
pid=$!
started || fail "the game did not start with a reader: $(cat "$work/gone.err")"
wait "$reader"
for _ in $(seq 60); do grep -q "Broken pipe" "$work/gone.err" && break; sleep 0.1; done
expect "a reader that goes away is told as the recording's failure" \
  grep -qF "Cannot record to $work/pipe: Broken pipe" "$work/gone.err"
expect "and the game plays on" kill -0 "$pid"
kill -TERM "$pid"; wait "$pid"; status=$?; pid=
expect "it closes on SIGTERM with 0 (was $status)" [ "$status" -eq 0 ]
expect "and saves its table" [ -f "$data/qtolv_e.dat" ]
expect "and takes its sound file away" [ ! -e "$data/Temp/z\$snd_tmp.wav" ]

[ "$failures" -eq 0 ] && exit 0
exit 1
