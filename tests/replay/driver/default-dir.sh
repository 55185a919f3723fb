#!/usr/bin/env bash
# Without --dir the driver plays in a private folder of its own and leaves
# nothing behind; with --dir it makes the folder (parents too) and keeps it.
set -u
driver=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

mkdir "$tmp/t"
out=$(printf 'key 13\ntick 5\n' | TMPDIR="$tmp/t" "$driver")
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status without --dir" >&2; fail=1; }
[ "$(printf '%s\n' "$out" | tail -n 1)" = closed ] || { echo "last line is not 'closed': $out" >&2; fail=1; }
left=$(ls -A "$tmp/t")
[ -z "$left" ] || { echo "left behind in TMPDIR: $left" >&2; fail=1; }

printf 'key 13\n' | "$driver" --dir "$tmp/a/b/win" >/dev/null
[ -d "$tmp/a/b/win/Temp" ] || { echo "--dir: folder or its Temp not made" >&2; fail=1; }
[ "$(stat -c %a "$tmp/a/b/win")" = 700 ] || { echo "--dir: the folder made is not private" >&2; fail=1; }

# A refused script runs nothing, so it makes no folder either.
printf 'key 13\nbogus\n' | "$driver" --dir "$tmp/never" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "a malformed line did not exit 2" >&2; fail=1; }
[ ! -e "$tmp/never" ] || { echo "a refused script made its folder" >&2; fail=1; }
exit "$fail"
