#!/usr/bin/env bash
# make install into a temporary DESTDIR puts the game, its desktop entry, its
# icons and its metadata where a desktop finds them; both metadata files pass
# their validators; make uninstall takes everything away again.
set -euo pipefail
build=$1
src=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

expect=(
  usr/bin/qeb-tolvan
  usr/share/man/man6/qeb-tolvan.6
  usr/share/applications/qeb-tolvan.desktop
  usr/share/metainfo/org.example.QebTolvan.metainfo.xml
)
for s in 16 32 48 64 128 192 256 512; do expect+=("usr/share/icons/hicolor/${s}x${s}/apps/qeb-tolvan.png"); done
expect+=(usr/share/icons/hicolor/scalable/apps/qeb-tolvan.svg)
fail=0
for f in "${expect[@]}"; do
  if [ ! -f "$dest/$f" ]; then echo "missing: $f"; fail=1; fi
done
[ -x "$dest/usr/bin/qeb-tolvan" ] || { echo "the game is not executable"; fail=1; }
for s in 16 32 48 64 128 192 256 512; do
  size=$(identify -format '%wx%h' "$dest/usr/share/icons/hicolor/${s}x${s}/apps/qeb-tolvan.png" 2>/dev/null || echo '?')
  [ "$size" = "${s}x${s}" ] || { echo "icon ${s}x${s} is $size"; fail=1; }
  # The rounded square's corners are see-through on any desktop.
  corner=$(convert "$dest/usr/share/icons/hicolor/${s}x${s}/apps/qeb-tolvan.png" -alpha extract -format '%[fx:p{0,0}]' info: 2>/dev/null || echo '?')
  [ "$corner" = "0" ] || { echo "icon ${s}x${s} has an opaque corner ($corner)"; fail=1; }
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$dest/usr/share/icons/hicolor/scalable/apps/qeb-tolvan.svg" 2>/dev/null ||
  { echo "the scalable icon is not an SVG picture"; fail=1; }
grep -qx 'StartupWMClass=qeb-tolvan' "$dest/usr/share/applications/qeb-tolvan.desktop" || { echo "no StartupWMClass"; fail=1; }
desktop-file-validate "$dest/usr/share/applications/qeb-tolvan.desktop" || fail=1
metainfo=$dest/usr/share/metainfo/org.example.QebTolvan.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail=1; }
# Board 16 spells a crude word: the rating says so, and the build's
# addresses stand where the template had its placeholders.
grep -q '<content_attribute id="language-profanity">mild</content_attribute>' "$metainfo" || {
  echo "no mild language-profanity rating"; fail=1; }
grep -q '@[A-Z_]*@' "$metainfo" && { echo "placeholders left in the metadata"; fail=1; }
grep -q '<url type="homepage">https://' "$metainfo" || { echo "no homepage"; fail=1; }
[ "$(grep -c '<screenshot' "$metainfo")" -ge 3 ] || { echo "fewer than three screenshots"; fail=1; }

make -s -C "$src" uninstall BUILD="$build" DESTDIR="$dest" >/dev/null
left=$(find "$dest" -type f | wc -l)
[ "$left" -eq 0 ] || { echo "uninstall left $left files:"; find "$dest" -type f; fail=1; }

[ $fail -eq 0 ] && echo "install test passed"
exit $fail
