#!/usr/bin/env bash
# The include check finds what it is meant to: a small tree that breaks
# each rule once, and the same tree with the offending lines taken out.
#
# usage: include-direction-catches.sh CHECK_SCRIPT
set -euo pipefail
check=${1:?usage: include-direction-catches.sh CHECK_SCRIPT}
work=$(mktemp -d /tmp/qeb-includes.XXXXXX)
trap 'rm -rf "$work"' EXIT

# file | the line that breaks a rule
cases=(
  "game/tick.cpp|#include \"session/session.h\""
  "render/window.h|  #  include \"replay/script.h\""
  "app/form.cpp|#include \"frontends/desktop/loop.h\""
  "sound/play_sound.cpp|#include <SDL.h>"
  "platform/posix/data_folder.cpp|#include \"app/form.h\""
  "platform/platform.h|#include \"render/canvas.h\""
  "replay/recorder.cpp|#include \"session/frame.h\""
  "session/timers.cpp|#include <emscripten/emscripten.h>"
  "session/frame.cpp|#include \"frontends/browser/page.h\""
  "frontends/desktop/watch.cpp|#include \"frontends/headless/headless.h\""
  "frontends/browser/page.cpp|#include \"tools/replay/driver.h\""
  "scores/score_file.cpp|#include \"tools/gen_glyphs/faces.h\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line <<<"$c"
  mkdir -p "$work/bad/$(dirname "$file")" "$work/good/$(dirname "$file")"
  printf '#include "platform/files.h"\n#include <string>\n%s\n' "$line" >"$work/bad/$file"
  printf '#include "platform/files.h"\n#include <string>\n' >"$work/good/$file"
done
# The front ends may use SDL and the shipped files the rooms below them.
mkdir -p "$work/good/frontends/desktop"
printf '#include <SDL.h>\n#include "session/frame.h"\n#include "replay/script.h"\n' >"$work/good/frontends/desktop/screen.cpp"

if ! bash "$check" "$work/good" >"$work/good.out"; then
  cat "$work/good.out"; echo "FAIL: a tree that breaks no rule was refused"; exit 1
fi
if bash "$check" "$work/bad" >"$work/bad.out"; then
  cat "$work/bad.out"; echo "FAIL: a tree that breaks every rule passed"; exit 1
fi
fail=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line <<<"$c"
  grep -q "^$file includes " "$work/bad.out" || { echo "FAIL: not reported: $file with $line"; fail=1; }
done
[ "$(wc -l <"$work/bad.out")" -eq "${#cases[@]}" ] || { cat "$work/bad.out"; echo "FAIL: reports beyond the cases"; fail=1; }
[ $fail -eq 0 ] && echo "every broken rule reported, once"
exit $fail
