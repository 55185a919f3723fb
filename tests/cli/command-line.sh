#!/usr/bin/env bash
# --help and --version answer on standard output and exit 0, a command line
# the game does not understand gets one line and a pointer to --help on standard error
# and exit 2; none of them needs a display or leaves a file. The man page
# formats without a warning and lists every option the game takes.
#
# usage: command-line.sh GAME SOURCE_DIR VERSION (the project's, from CMake)
set -uo pipefail
game=$1
src=$2
version=$3
work=$(mktemp -d /tmp/qeb-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

run() {  # run ARGS...: sets status, out, err
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    XDG_CONFIG_HOME="$work/home/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/home/audio.raw" \
    timeout 20 "$game" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
expect() {  # expect WHAT CONDITION...
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

run --help
expect "--help exits 0 (was $status)" [ "$status" -eq 0 ]
expect "--help prints the usage" grep -q '^Usage: qeb-tolvan \[OPTION\]' "$work/out"
for part in '^Options:' '^Keys:' '^Files:' 'settings.ini' 'qtolv_e.dat' 'Ctrl+Q'; do
  expect "--help mentions $part" grep -q -- "$part" "$work/out"
done
expect "--help says nothing on standard error" [ -z "$err" ]
run -h
expect "-h is --help" grep -q '^Usage: qeb-tolvan' "$work/out"

run --version
expect "--version exits 0 (was $status)" [ "$status" -eq 0 ]
expect "--version prints the name and version ($out)" [ "$out" = "QEB Tolvan $version" ]

bad() {  # bad LINE ARGS...: exit 2, LINE then the pointer to --help on standard error
  local line=$1; shift
  run "$@"
  expect "$* exits 2 (was $status)" [ "$status" -eq 2 ]
  expect "$* says: $line" [ "$(head -1 "$work/err")" = "qeb-tolvan: $line" ]
  expect "$* points to --help after that line, and says no more" \
    [ "$(tail -n +2 "$work/err")" = "Try 'qeb-tolvan --help' for more information." ]
  expect "$* prints nothing on standard output" [ -z "$out" ]
}
bad "unknown option '--bogus'" --bogus
bad "unknown option '--fullscreen-please'" --fullscreen-please
bad "--scale takes a whole number from 1 to 64, not 'big'" --scale big
bad "option '--scale' needs a value (N)" --scale
bad "unexpected argument 'level7'" level7
bad "--replace goes with --record" --replace

left=$(find "$work/home" -mindepth 1)
expect "no file was written by any of them" [ -z "$left" ]

# The man page: no warning from the formatter, and every option of the
# usage has its place in it.
page=$src/packaging/qeb-tolvan.6
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
else
  warnings=$(groff -ww -man -z "$page" 2>&1)
fi
expect "the man page formats without warnings${warnings:+: $warnings}" [ -z "$warnings" ]
run --help
options=$(sed -n '/^Options:/,/^$/p' "$work/out" | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$options" ] || fail "no options found in the usage"
for o in $options; do
  expect "the man page has $o" grep -q -- "^\.B[IR]* .*\\\\-\\\\-${o#--}" "$page"
done

[ "$failures" -eq 0 ] && echo "all checks passed" && exit 0
exit 1
