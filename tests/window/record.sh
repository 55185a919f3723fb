#!/usr/bin/env bash
# Recorded games, end to end: a game played in a real window under Xvfb with
# --record, its recording run by the replay driver to the same state and the
# same score file; the best game kept in replays/; a recording cut off by
# SIGKILL; --watch of a recording and of a kept game, to the same state,
# without touching the player's files.
#
# With HALL, the kept game is also sent with --submit to a hall of that
# program and accepted with its score, and the whole recording of the same
# game is then known to it.
#
# usage: record.sh GAME DRIVER SOURCE_DIR [HALL]
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

game=$1
driver=$2
src=$3
hall=${4:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps brings it)"; exit 77; }
done

work=$(mktemp -d /tmp/qeb-record.XXXXXX)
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
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
die() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done; exit 1; }

exec 5>"$work/display"
# Never reset (see start_display in lib.sh).
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(tr -d '\n' <"$work/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER QEB_TOLVAN_STATE
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=disk
export LSAN_OPTIONS=suppressions=$src/tests/window/lsan.supp:print_suppressions=0
data=$XDG_DATA_HOME/qeb-tolvan

# ---------------------------------------------------------------- helpers
start() {  # start NAME ARGS...: the game with its own error file and sound file
  local name=$1; shift
  SDL_DISKAUDIOFILE=$work/$name.raw env --default-signal=INT "$game" "$@" 2>"$work/$name.err" &
  game_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --classname qeb-tolvan 2>/dev/null | head -1)
  [ -n "$wid" ] || die "no window of class qeb-tolvan within 20 s"
  timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool mousemove 5 5
  sleep 0.3
}

finish() {  # finish [SIGNAL]: ends the game (or waits for it); sets status
  [ $# -gt 0 ] && kill -"$1" "$game_pid"
  local waited=0
  while kill -0 "$game_pid" 2>/dev/null && [ $waited -lt 200 ]; do sleep 0.05; waited=$((waited + 1)); done
  kill -0 "$game_pid" 2>/dev/null && { kill -KILL "$game_pid"; echo "FAIL: the game did not end within 10 s"; failures=$((failures + 1)); }
  { wait "$game_pid"; } 2>/dev/null
  status=$?
  game_pid=
}

# until SECONDS COMMAND...: waits for a condition.
until_true() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -ge $deadline ] && return 1; sleep 0.1; done
}
said() { grep -q -- "$2" "$work/$1.err"; }

# The state lines: what the game printed and what the driver printed.
game_state() { sed -n "s/^qeb-tolvan-state $2 //p" "$work/$1.err" | tail -1; }
driver_state() { sed -n 's/^state //p' | tail -1; }
field() { sed -n "s/.*\"$2\":\([^,]*\),.*/\1/p" <<<"$1"; }
title() { xdotool getwindowname "$wid" 2>/dev/null; }
title_has() { title | grep -q -- "$1"; }

has_sound() { [ -s "$1" ] && od -An -tx1 -v "$1" | tr -d ' \n' | grep -q '[1-9a-f]'; }
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort) 2>/dev/null; }

# ------------------------------------------- a score file from an earlier run
mkdir -p "$data"
printf 'key 13\nkey 32\ndown 37\ntick 300\ntype Old\nchar 13\n' | "$driver" --dir "$data" >/dev/null
cp "$data/qtolv_e.dat" "$work/start.dat"
start_hex=$(od -An -tx1 -v "$work/start.dat" | tr -d ' \n')

# play NAME ARROW UNTIL...: a recorded game, Enter and Space, the arrow held
# until the game has said UNTIL.
play() {
  QEB_TOLVAN_STATE=seconds start "$1" --record "$work/$1.replay"
  xdotool key Return
  sleep 0.3
  xdotool key space keydown "$2"
  until_true 60 said "$1" "$3" || die "$1: the game did not come to $3"
  xdotool keyup "$2"
}

# ------------------------------------------------------- a recorded game
play game Left '"NameEntry":true'
xdotool type --delay 50 'Ann/../x'
xdotool key Return
until_true 10 said game '"NameEntry":false,"Capsules".*"ScoreCount":2' || die "the name did not go in"
sleep 1.2
finish TERM
check "the recorded game ends with status 0 (was $status)" [ "$status" -eq 0 ]
check "the recording starts with the seed" grep -qx 'seed 0' "$work/game.replay"
check "the recording holds the score file the game found" grep -qx "scorefile $start_hex" "$work/game.replay"
check "the recording ends with the state and the close" \
  bash -c "tail -2 '$work/game.replay' | tr '\n' ' ' | grep -qx 'state close '"

played=$(game_state game exit)
replayed=$("$driver" --dir "$work/replayed" "$work/game.replay" | driver_state)
check "the game printed its final state" [ -n "$played" ]
check "the driver reaches the game's final state" [ "$replayed" = "$played" ]
check "the driver writes the game's score file, byte for byte" cmp -s "$work/replayed/qtolv_e.dat" "$data/qtolv_e.dat"

# The best game is kept under its score and a safe name.
score=$(printf '%06d' "$(field "$played" Score)")
kept=$(ls "$data/replays" 2>/dev/null)
check "one game kept, as $score-Ann____x-DATE.replay (found: $kept)" \
  bash -c "[ \$(ls '$data/replays' | wc -l) -eq 1 ] && ls '$data/replays' | grep -Eqx '$score-Ann____x-[0-9]{4}-[0-9]{2}-[0-9]{2}\.replay'"
kept=$data/replays/$kept
kept_state=$("$driver" "$kept" | driver_state)
# The kept game ends as the name goes in; until the close the title page
# only let a safety net run down.
no_net() { sed 's/"NetSeconds":[0-9]*,//'; }
check "the kept game replays to the game's end" [ "$(no_net <<<"$kept_state")" = "$(no_net <<<"$played")" ]

# ------------------------------------------------------- sent to a hall
if [ -n "$hall" ]; then
  mkfifo "$work/hall.out"
  "$hall" --data "$work/hall" --port 0 >"$work/hall.out" 2>"$work/hall.err" &
  hall_pid=$!
  port=$(timeout 20 head -1 "$work/hall.out" | sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p')
  [ -n "$port" ] || die "the hall did not start: $(cat "$work/hall.err")"
  sent=$("$game" --submit "$kept" --hall "http://127.0.0.1:$port/" 2>&1); status=$?
  check "the kept game is accepted with its score ($sent)" \
    bash -c "[ $status -eq 0 ] && grep -q '^Accepted: Ann/../x, $(field "$played" Score) points' <<<'$sent'"
  again=$("$game" --submit "$work/game.replay" --hall "http://127.0.0.1:$port" 2>&1); status=$?
  check "the whole recording of the same game is in the table already ($again)" \
    bash -c "[ $status -eq 3 ] && grep -q '^Already in the world table' <<<'$again'"
  kill "$hall_pid"; wait "$hall_pid" 2>/dev/null
fi

# ------------------------------------------------------ cut off by SIGKILL
play cut Right '^qeb-tolvan-state second 4 '
sleep 0.5
finish KILL 2>/dev/null  # bash would say "Killed"
seconds=$(grep -cx second "$work/cut.replay")
check "the cut recording holds its whole seconds ($seconds)" [ "$seconds" -ge 3 ]
check "the cut recording ends on a whole line, the last second" [ "$(tail -1 "$work/cut.replay")" = second ]
cut_state=$( (cat "$work/cut.replay"; echo state) | "$driver" | driver_state)
check "the cut recording replays to the state of its last second" [ "$cut_state" = "$(game_state cut "second $seconds")" ]

# ------------------------------------------------------------- watching
before=$(listing "$data")
mkdir -p "$work/tmp"
TMPDIR=$work/tmp QEB_TOLVAN_STATE=1 start watch --watch "$work/game.replay"
check "the title says watching" title_has '(watching)'
xdotool keydown Right
check "Right held runs it four times as fast" until_true 5 title_has '4x'
until_true 60 title_has 'ended' || die "the watching did not come to the end"
xdotool keyup Right
sleep 0.5
check "at the end it waits for a key" kill -0 "$game_pid"
xdotool key x
finish
check "the watching ends with status 0 (was $status)" [ "$status" -eq 0 ]
check "the watching reaches the game's final state" [ "$(game_state watch exit)" = "$played" ]
check "the watching played the game's sounds" has_sound "$work/watch.raw"
check "the watching left the player's files alone" [ "$(listing "$data")" = "$before" ]
check "the watching wrote no settings" test ! -e "$XDG_CONFIG_HOME"
check "the watching took its private folder away" [ -z "$(ls -A "$work/tmp")" ]

# A kept game, shown from its own start, with a pause on the way.
QEB_TOLVAN_STATE=1 start kept --watch "$kept"
xdotool key space
check "Space pauses the watching" until_true 5 title_has 'paused'
xdotool key space
check "Space resumes it" until_true 5 bash -c "xdotool getwindowname $wid | grep -qx 'QEB-Tolvan 1.41 (watching)'"
xdotool keydown Right
until_true 60 title_has 'ended' || die "the watching of the kept game did not come to the end"
xdotool keyup Right
xdotool key x
finish
check "the kept game's watching reaches its end" [ "$(game_state kept exit)" = "$kept_state" ]

# Ctrl+Q ends a watching at once.
start quit --watch "$work/game.replay"
xdotool key ctrl+q
finish
check "Ctrl+Q ends the watching with status 0 (was $status)" [ "$status" -eq 0 ]
check "the player's files are still as they were" [ "$(listing "$data")" = "$before" ]

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  for f in "$work"/*.err; do sed "s|^|  $(basename "$f"): |" "$f" | grep -v qeb-tolvan-state; done
  exit 1
fi
echo "all checks passed"
