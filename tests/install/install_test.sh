#!/usr/bin/env bash
# make install into a temporary DESTDIR puts the game, its desktop entry, its
# icons and its metadata where a desktop finds them; both metadata files pass
# their validators; make uninstall takes away everything it put there, the
# folders it made included, and nothing else.
set -euo pipefail
build=$1
src=$2
for tool in identify desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps test brings it)"; exit 77; }
done
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
id=$(sed -n 's/^QEB_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[ -n "$id" ] || { echo "no QEB_APP_ID in $build/CMakeCache.txt"; exit 1; }
# One folder that was there before the install, with a file of someone
# else's in it: the uninstall leaves both.
mkdir -p "$dest/usr/share/applications"
echo "[Desktop Entry]" >"$dest/usr/share/applications/other.desktop"

make -s -C "$src" install BUILD="$build" DESTDIR="$dest" PREFIX=/usr >/dev/null

# The game where the FHS has games; the desktop entry, the metadata and the
# icons under the one application ID.
expect=(
  usr/games/qeb-tolvan
  usr/share/man/man6/qeb-tolvan.6
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
)
for s in 16 32 48 64 128 192 256 512; do expect+=("usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
expect+=("usr/share/icons/hicolor/scalable/apps/$id.svg")
fail=0
for f in "${expect[@]}"; do
  if [ ! -f "$dest/$f" ]; then echo "missing: $f"; fail=1; fi
done
[ -x "$dest/usr/games/qeb-tolvan" ] || { echo "the game is not executable"; fail=1; }
for s in 16 32 48 64 128 192 256 512; do
  size=$(identify -format '%wx%h' "$dest/usr/share/icons/hicolor/${s}x${s}/apps/$id.png" 2>/dev/null || echo '?')
  [ "$size" = "${s}x${s}" ] || { echo "icon ${s}x${s} is $size"; fail=1; }
  # The rounded square's corners are see-through on any desktop.
  corner=$(convert "$dest/usr/share/icons/hicolor/${s}x${s}/apps/$id.png" -alpha extract -format '%[fx:p{0,0}]' info: 2>/dev/null || echo '?')
  [ "$corner" = "0" ] || { echo "icon ${s}x${s} has an opaque corner ($corner)"; fail=1; }
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$dest/usr/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null ||
  { echo "the scalable icon is not an SVG picture"; fail=1; }
desktop=$dest/usr/share/applications/$id.desktop
grep -qx 'StartupWMClass=qeb-tolvan' "$desktop" || { echo "no StartupWMClass"; fail=1; }
grep -qx "Icon=$id" "$desktop" || { echo "the desktop entry's icon is not $id"; fail=1; }
desktop-file-validate "$desktop" || fail=1
metainfo=$dest/usr/share/metainfo/$id.metainfo.xml
# Clean: nothing above the informational notes (AppStream 0.16 does not
# know <developer> yet and says so as one).
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$report"; fail=1; }
grep -Eq '^[EW]:' <<<"$report" && { echo "$report"; fail=1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "the metadata's ID is not $id"; fail=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || {
  echo "the metadata does not launch $id.desktop"; fail=1; }
grep -q '<developer id="[a-z]' "$metainfo" || { echo "no developer"; fail=1; }
# Board 16 spells a crude word: the rating says so, and the build's
# addresses stand where the template had its placeholders.
grep -q '<content_attribute id="language-profanity">mild</content_attribute>' "$metainfo" || {
  echo "no mild language-profanity rating"; fail=1; }
grep -q '@[A-Z_]*@' "$metainfo" && { echo "placeholders left in the metadata"; fail=1; }
grep -q '<url type="homepage">https://' "$metainfo" || { echo "no homepage"; fail=1; }
[ "$(grep -c '<screenshot' "$metainfo")" -ge 3 ] || { echo "fewer than three screenshots"; fail=1; }
# Every release of NEWS.md, with its notes, and the game's own version among them.
released=$(grep -c '^## [0-9.]* ([0-9-]*)$' "$src/NEWS.md")
[ "$(grep -c '<release version=' "$metainfo")" -eq "$released" ] || { echo "not every release of NEWS.md"; fail=1; }
version=$(sed -n 's/^project(qeb_tolvan VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo" || { echo "no release $version"; fail=1; }
grep -q '<li>' "$metainfo" || { echo "no release notes"; fail=1; }

make -s -C "$src" uninstall BUILD="$build" DESTDIR="$dest" >/dev/null
left=$(cd "$dest" && find . -mindepth 1 | sort)
want=$(printf '%s\n' ./usr ./usr/share ./usr/share/applications ./usr/share/applications/other.desktop)
[ "$left" = "$want" ] || { echo "after the uninstall, not just what was there before:"; echo "$left"; fail=1; }

[ $fail -eq 0 ] && echo "install test passed"
exit $fail
