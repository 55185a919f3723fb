#!/usr/bin/env bash
# The Debian package as a packager makes it: a fresh copy of the sources,
# the minimal debian/ beside this script (dh $@ and nothing else; it is the
# packager's, so the sources carry none), dpkg-buildpackage -us -uc -b, and
# lintian on the result. The package builds and passes its own tests with
# no display, network or browser, puts the game in /usr/games and its files
# under the one application ID, and lintian finds nothing above pedantic.
#
# usage: debian-build.sh SOURCE_DIR
# Exit 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail
src=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg-buildpackage dh lintian dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps test brings it)"; exit 77; }
done

work=$(mktemp -d /tmp/qeb-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

version=$(sed -n 's/^project(qeb_tolvan VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
tree=$work/qeb-tolvan-$version
mkdir -p "$tree"
# The files of the sources, as a fresh clone has them (with the changes not
# committed yet, so that what is tested is what is there); no build folder.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z -co --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"; done | xargs -0 cp --parents -a -t "$tree")
else
  (cd "$src" && tar --exclude='./build*' --exclude='./tests/web/node_modules' -cf - .) | tar -xf - -C "$tree"
fi
[ -e "$tree/debian" ] && { fail "the sources carry a debian/ of their own"; rm -rf "$tree/debian"; }
cp -a "$here/debian" "$tree/debian"

# The build as a build daemon runs it: no display, a private home.
(cd "$tree" && env -u DISPLAY -u WAYLAND_DISPLAY -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  HOME="$work/home" DEB_BUILD_OPTIONS="parallel=${QEB_PACKAGE_JOBS:-4}" \
  dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1
status=$?
# The distribution's build flags (_FORTIFY_SOURCE among them) find more
# than a developer's build does; they are shown, and they count.
warnings=$(grep -E '\.(c|cc|cpp|h):[0-9]+:[0-9]+: (warning|error): ' "$work/build.log" | sort -u)
if [ -n "$warnings" ]; then
  echo "$warnings" | head -40
  fail "the package build has compiler warnings"
fi
if [ $status -ne 0 ]; then
  tail -60 "$work/build.log"
  fail "dpkg-buildpackage failed with status $status"
  exit 1
fi
pass "dpkg-buildpackage -us -uc -b built the package"
grep -q 'tests passed' "$work/build.log" && pass "its own tests ran and passed: $(grep -E '[0-9]+% tests passed' "$work/build.log" | tail -1)"
grep -q 'tests passed' "$work/build.log" || fail "the package build ran no tests"

deb=$(ls "$work"/qeb-tolvan_"$version"-1_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { fail "no .deb made"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
id=org.example.QebTolvan
for f in /usr/games/qeb-tolvan /usr/share/man/man6/qeb-tolvan.6.gz "/usr/share/applications/$id.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" "/usr/share/icons/hicolor/256x256/apps/$id.png" \
  /usr/share/doc/qeb-tolvan/copyright; do
  grep -qx "$f" <<<"$contents" && pass "the package holds $f" || fail "the package lacks $f"
done
grep -q '^/usr/local' <<<"$contents" && fail "the package puts files in /usr/local"
grep -q '^/usr/bin/' <<<"$contents" && fail "the package puts the game in /usr/bin, not /usr/games"
# Nothing of the build's tools or tests goes with the game.
for t in qeb-tolvan-replay qeb_unit_tests gen_atlas; do
  grep -q "/$t\$" <<<"$contents" && fail "the package holds $t"
done

changes=$(ls "$work"/qeb-tolvan_"$version"-1_*.changes | head -1)
# This package is no upload, so it has no bug of its own to close: a real
# first upload closes its ITP, and lintian would ask for that.
report=$(lintian --pedantic --display-info --tag-display-limit 0 --suppress-tags initial-upload-closes-no-bugs \
  "$changes" 2>&1 | grep -v '^running with root privileges')
echo "lintian says:"
sed 's/^/  /' <<<"${report:-  (nothing)}"
if grep -Eq '^[EWI]:' <<<"$report"; then
  fail "lintian finds more than pedantic notes"
else
  pass "lintian finds nothing above pedantic"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
