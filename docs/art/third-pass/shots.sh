#!/usr/bin/env bash
# shots.sh DRIVER OUTDIR SRC: the real screens that show each redrawn piece,
# shot by the replay driver DRIVER of a build of the source tree SRC.
# Run once with a driver built on the old atlas (git show COMMIT:assets/atlas.png
# over assets/atlas.png, rebuild, put it back) into before/, once with the
# current one into after/; then compose.sh before after . (the boss round
# and the closing screen come from the screen tests' boss-round.png and
# closing-screen.png of each build).
set -eu
driver=$1; out=$2; src=$3
mkdir -p "$out"; cd "$out"
boardkey=(0 49 50 51 52 53 54 55 56 57 48 189 187)
{
  echo "key 13"
  echo "shot Window board1.png"
  echo "key 81"; echo "key 84"; echo "key 112"; echo "shot Window paddle1.png"
  echo "key 81"; echo "key 84"; echo "key 114"; echo "shot Window paddle3.png"
  echo "key 81"; echo "key 84"; echo "key 113"
  for l in $(seq 1 12); do
    echo "key 81"; echo "key 84"; echo "key ${boardkey[$l]}"; echo "shot Window emblem$l.png"
  done
  echo "shot Window markers12.png"
} > pieces.replay
"$driver" --dir "$out/win1" pieces.replay >/dev/null
# The title page with its small maker's logo.
printf 'shot Window title.png\n' > title.replay
"$driver" --dir "$out/win2" title.replay >/dev/null
# The name box of a first game lost with a few points.
printf 'key 13\nkey 32\ntick 2000\ntype Zoe\nshot Window namebox.png\n' > name.replay
"$driver" --dir "$out/win3" name.replay >/dev/null
# The game-over plate, signature and large logo, over a full table.
mkdir -p "$out/win4"
bash "$src/tests/replay/rules/game-over.setup" "$out/win4"
printf 'key 13\nkey 32\ntick 288\nshot Window gameover.png\n' > over.replay
"$driver" --dir "$out/win4" over.replay >/dev/null
# The golden game cut where the ball is over board 12's emblem.
awk -v stop=99750 'BEGIN{t=0} /^tick/{n=($2==""?1:$2); if(t+n>=stop){print "tick " stop-t; exit} t+=n} {print}' \
  "$src/tests/replay/golden/whole_game.replay" > golden-cut.replay
for k in 0 1 2 3 4 5; do echo "shot Window golden-$k.png"; echo "tick"; done >> golden-cut.replay
"$driver" --dir "$out/win5" golden-cut.replay >/dev/null
rm -rf "$out"/win*
