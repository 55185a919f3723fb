#!/usr/bin/env bash
# The desktop loop's sleep on a real X display (the EventWaitOnX11 cases of
# the unit tests, which skip where there is no display).
#
# usage: event-wait.sh UNIT_TESTS SRC
set -uo pipefail
unit=$1 src=$2
. "$src/tests/window/lib.sh"
start_display 640x480
filter='EventWaitOnX11.*'
cases=$("$unit" --gtest_filter="$filter" --gtest_list_tests | grep -c '^  ')
[ "$cases" -gt 0 ] || die "the unit tests hold no $filter"
QEB_REQUIRE_DISPLAY=1 timeout 60 "$unit" --gtest_filter="$filter" >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || exit 1
grep -q "^\[  PASSED  \] $cases test" "$work/out" || die "not all $cases cases passed"
