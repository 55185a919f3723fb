#!/usr/bin/env bash
# A script that cannot be read (a folder, a standard input that is closed
# or is a folder) ends the driver with status 2 and one line on standard
# error that names what failed and the system's reason, never with an
# abort.
#
# usage: read-errors.sh DRIVER [--file-only]
# --file-only leaves out standard input, for the browser build's driver:
# node hands it a closed or folder standard input as an empty one.
set -u
driver=$1
file_only=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

expect() {  # expect DESCRIPTION START: the run just made, in $status, $tmp/out and $tmp/err
  if [ "$status" -ne 2 ]; then echo "$1: exit status $status, not 2" >&2; fail=1; fi
  if [ -s "$tmp/out" ]; then echo "$1: printed on standard output: $(cat "$tmp/out")" >&2; fail=1; fi
  if [ "$(wc -l <"$tmp/err")" -ne 1 ] || ! grep -q "^$2: ..*\$" "$tmp/err"; then
    echo "$1: standard error is not the one line '$2: REASON':" >&2
    cat "$tmp/err" >&2
    fail=1
  fi
}

"$driver" --dir "$tmp/win" "$tmp" >"$tmp/out" 2>"$tmp/err"
status=$?
expect "a folder as the script" "qeb-tolvan-replay: cannot read $tmp"

if [ "$file_only" != --file-only ]; then
  "$driver" --dir "$tmp/win" <&- >"$tmp/out" 2>"$tmp/err"
  status=$?
  expect "standard input closed" "qeb-tolvan-replay: cannot read the script from standard input"

  "$driver" --dir "$tmp/win" - <"$tmp" >"$tmp/out" 2>"$tmp/err"
  status=$?
  expect "a folder on standard input" "qeb-tolvan-replay: cannot read the script from standard input"
fi

# An endless file is refused once it passes what any recording holds.
"$driver" --dir "$tmp/win" /dev/zero >"$tmp/out" 2>"$tmp/err"
status=$?
expect "an endless file" "qeb-tolvan-replay: cannot read /dev/zero"
grep -q "longer than 16777216 bytes" "$tmp/err" || { echo "an endless file: $(cat "$tmp/err")" >&2; fail=1; }

# Nothing ran, so the Windows folder was never made.
[ ! -e "$tmp/win" ] || { echo "a script that could not be read made its folder" >&2; fail=1; }
exit "$fail"
