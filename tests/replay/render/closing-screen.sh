#!/usr/bin/env bash
# The closing screen without a name entry: the golden whole game played
# again over a full table of best players who all scored more. The tick
# that shows the closing screen has the ball over the game-over plate; the
# plate still shows whole, exactly as the atlas holds it.
#
# usage: closing-screen.sh DRIVER
set -u
driver=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/win"
bash "$here/../rules/game-over.setup" "$tmp/win" || exit 1
# The game up to its closing screen: all of it before the name is typed.
{
  sed '/^type /,$d' "$here/../golden/whole_game.replay"
  printf 'state\nshot Pad pad.png\n'
} >"$tmp/closing.replay"
"$driver" --dir "$tmp/win" --shots "$tmp" "$tmp/closing.replay" >"$tmp/out" || { echo "the driver failed" >&2; exit 1; }

python3 -B - "$tmp/out" "$tmp/pad.png" "$here/../../../assets/atlas.png" "$here" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[4])
from pngread import read_png

state = json.loads([l for l in open(sys.argv[1]) if l.startswith("state ")][-1][6:])
assert state["Level"] == 20 and not state["NameEntry"], "not the closing screen without a name entry"
assert state["Waiting"] and state["Lives"] == 0, "play did not stop on the closing screen"
# The plate: the atlas's 127 x 25 picture at (224, 266), drawn at (50, 150).
px, py, pw, ph = 50, 150, 127, 25
for x, y in ((state["PrevBallX"], state["PrevBallY"]), (state["BallX"], state["BallY"])):
    assert x + 8 > px and x < px + pw and y + 8 > py and y < py + ph, "the ball is not over the plate"

_, _, pad = read_png(sys.argv[2])
_, _, atlas = read_png(sys.argv[3])
wrong = [(x, y) for y in range(ph) for x in range(pw)
         if pad[py + y][3 * (px + x):3 * (px + x) + 3] != atlas[266 + y][3 * (224 + x):3 * (224 + x) + 3]]
assert not wrong, "%d pixels of the plate drawn over, first at %s" % (len(wrong), (px + wrong[0][0], py + wrong[0][1]))
PY
