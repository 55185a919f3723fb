#!/usr/bin/env bash
# The rooms of the source depend downwards only:
#
#   frontends/* -> session -> replay -> app -> game, render, scores, sound -> platform
#
# and nothing the game ships includes tools/. A header pulled in against
# that direction compiles fine and links fine, which is why it is checked
# here: each #include "..." line of every source file is held against the
# rules of its room.
#
# usage: include-direction.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: include-direction.sh SOURCE_DIR}
cd "$root" || exit 2

# rooms ; what they must not include (an extended regular expression
# matched against the included path; tools/ is checked for all below) ; why
rules=(
  "game render scores sound app ; ^(session|replay|frontends)/ ; the form and what it is made of know nothing of the rooms above them"
  "platform ; ^(app|game|render|scores|sound|session|replay|frontends)/ ; the platform's interfaces sit below the form"
  "replay ; ^(session|frontends)/ ; the replay library sits below the session and the front ends"
  "session ; ^(frontends)/ ; the session is the front ends' way in, not one of them"
  "frontends/desktop ; ^(frontends/browser|frontends/headless)/ ; a front end includes no other front end"
  "frontends/browser ; ^(frontends/desktop|frontends/headless)/ ; a front end includes no other front end"
  "frontends/headless ; ^(frontends/desktop|frontends/browser)/ ; a front end includes no other front end"
  "hall ; ^(session|frontends)/ ; the hall replays games with the replay library and a platform of its own"
)
# System headers only the front ends may include.
system_rules=(
  "game render scores sound app platform replay session hall ; ^(SDL|SDL2/|emscripten) ; SDL and Emscripten belong to the front ends"
)

fail=0
# Prints FILE INCLUDED for each #include with the given opening quote.
includes() {  # includes ROOM QUOTE
  find "$1" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r sed -nE "s|^[[:space:]]*#[[:space:]]*include[[:space:]]*[$2]([^\">]*)[\">].*|\\1|; T; F; p" |
    paste -d ' ' - -
}
check() {  # check ROOMS REGEX WHY QUOTE
  local rooms=$1 regex=$2 why=$3 quote=$4 room file inc
  for room in $rooms; do
    [ -d "$room" ] || continue
    while read -r file inc; do
      if [[ $inc =~ $regex ]]; then
        echo "$file includes $inc: $why"
        fail=1
      fi
    done < <(includes "$room" "$quote")
  done
}
for r in "${rules[@]}"; do
  IFS=";" read -r rooms regex why <<<"${r// ; /;}"
  check "$rooms" "$regex" "$why" '"'
done
for r in "${system_rules[@]}"; do
  IFS=";" read -r rooms regex why <<<"${r// ; /;}"
  check "$rooms" "$regex" "$why" '<'
done

# Nothing shipped includes tools/: every file outside tools/, tests/ and bench/.
for room in *; do
  case $room in tools|tests|bench|build*) continue ;; esac
  [ -d "$room" ] || continue
  while read -r file inc; do
    if [[ $inc == tools/* ]]; then
      echo "$file includes $inc: the game ships nothing from tools/"
      fail=1
    fi
  done < <(includes "$room" '"')
done

[ $fail -eq 0 ] && echo "every include runs down"
exit $fail
