#!/usr/bin/env bash
# Without any display the game says so in one line and exits 1, leaving no
# file behind; a recording it cannot read stops it even before that.
#
# usage: no-display.sh GAME
set -uo pipefail
game=$1
work=$(mktemp -d /tmp/qeb-nodisplay.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data"

DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= XDG_RUNTIME_DIR="$work/home" HOME="$work/home" \
  XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/home/audio.raw" \
  timeout 20 "$game" >"$work/out" 2>"$work/err"
status=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ ! -s "$work/out" ] || fail "wrote on standard output: $(cat "$work/out")"
lines=$(grep -c '' "$work/err")
[ "$lines" -eq 1 ] || fail "$lines lines on standard error, not one"
grep -q '^qeb-tolvan: cannot open a window: .' "$work/err" || fail "the line does not say it cannot open a window, and why"
left=$(find "$work/data" "$work/home" -mindepth 1 | sed "s|$work/||")
[ -z "$left" ] || fail "files were created: $left"

echo "game said: $(cat "$work/err")"

# A recording to watch that cannot be read (here a folder) is refused as
# the program starts: one line, status 2, nothing written.
XDG_DATA_HOME="$work/data" timeout 20 "$game" --watch "$work/home" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--watch of a folder: exit status $status, not 2"
[ "$(grep -c '' "$work/err")" -eq 1 ] && grep -q "^qeb-tolvan: cannot read $work/home: Is a directory\$" "$work/err" ||
  fail "--watch of a folder: standard error is not the one line that says so: $(cat "$work/err")"
[ -z "$(find "$work/data" -mindepth 1)" ] || fail "--watch of a folder: files were created"
[ "$failures" -eq 0 ] && echo "ok" && exit 0
exit 1
