#!/usr/bin/env bash
# The README's lines for packagers, run as they stand on a fresh build
# folder: they build the game and nothing else (no tests, benchmarks, replay
# driver or generators), and install only the game and its files.
#
# usage: game-alone.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d /tmp/qeb-alone.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The first code block after the heading "## For packagers".
lines=$(awk '/^## For packagers/ { s = 1 } s && /^```/ { n++; if (n == 2) exit; next } s && n == 1' "$src/README.md")
[ -n "$lines" ] || { echo "FAIL: no packagers' lines in README.md"; exit 1; }
echo "$lines"
cd "$src"
pkgdir=$work/root
# Their build folder is the packager's own; here a fresh one.
script=$(sed "s| build | $work/build |g; s| build\$| $work/build|; s|-B build|-B $work/build|" <<<"$lines")
CMAKE_BUILD_PARALLEL_LEVEL=2 pkgdir=$pkgdir bash -euo pipefail -c "$script" >"$work/log" 2>&1 || {
  cat "$work/log"; echo "FAIL: the packagers' lines do not build and install"; exit 1; }

fail=0
for t in qeb-tolvan-replay qeb-tolvan-soak qeb_unit_tests qeb_bench gen_atlas gen_clip; do
  if find "$work/build" -name "$t" -type f | grep -q .; then echo "FAIL: $t was built"; fail=1; fi
done
installed=$(cd "$pkgdir" && find . -type f | sort)
id=org.example.QebTolvan
expected=$(printf '%s\n' ./usr/games/qeb-tolvan ./usr/share/applications/$id.desktop \
  ./usr/share/icons/hicolor/{128x128,16x16,192x192,256x256,32x32,48x48,512x512,64x64}/apps/$id.png \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg \
  ./usr/share/man/man6/qeb-tolvan.6 ./usr/share/metainfo/$id.metainfo.xml | sort)
[ "$installed" = "$expected" ] || { echo "FAIL: installed:"; echo "$installed"; fail=1; }
[ $fail -eq 0 ] && echo "the game alone built and installed"
exit $fail
