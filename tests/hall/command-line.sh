#!/usr/bin/env bash
# qeb-tolvan-hall's command line: the usage and the man page agree, a
# mistake is one line and status 2, and --verify gives the verdict.
# usage: command-line.sh HALL SOURCE_DIR
set -uo pipefail
hall=$1
src=$2
page=$src/packaging/qeb-tolvan-hall.1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

usage=$("$hall" --help) || fail "--help exits with $?"
for o in $(grep -o -- '--[a-z-]*' <<<"$usage" | sort -u); do
  grep -q -- "^\.B[IR]* .*\\\\-\\\\-${o#--}" "$page" || fail "the man page lacks $o"
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the man page: $warnings"

while IFS='|' read -r args want; do
  out=$("$hall" $args 2>&1 >/dev/null); status=$?
  [ $status -eq 2 ] || fail "$args: status $status"
  [ "$(head -1 <<<"$out")" = "qeb-tolvan-hall: $want" ] || fail "$args: $out"
done <<'CASES'
--bogus|unknown option '--bogus'
--port 70000|--port takes a port from 0 to 65535, not '70000'
--workers|option '--workers' needs a value
--data /a --database host=x|--data and --database do not go together
stray|unexpected argument 'stray'
CASES

out=$("$hall" --verify "$src/tests/replay/golden/whole_game.replay"); status=$?
[ $status -eq 1 ] || fail "--verify of the golden game: status $status"
[ "$out" = "not-a-game: line 1349: the hidden mode's lives command was used, so the game is not one to compare" ] ||
  fail "--verify of the golden game: $out"

[ $failures -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
