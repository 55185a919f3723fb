#!/usr/bin/env bash
# Without any display the game says so in one line and exits 1, leaving no
# file behind.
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
[ "$failures" -eq 0 ] && echo "ok" && exit 0
exit 1
