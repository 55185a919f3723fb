#!/usr/bin/env bash
# compose.sh BEFORE AFTER OUT: the before (left) and after (right) of each
# piece, at 1x in its screen above and at 3x close up below.
set -eu
B=$1; A=$2; O=$3
mkdir -p "$O"
frame() { convert "$1" -bordercolor '#404044' -border 6 miff:-; }
# pair NAME FILE CROP1 CROP3: CROP1 of the screen at 1x, CROP3 at 3x
pair() {
  local name=$1 file=$2 c1=$3 c3=$4
  local top bot
  top=$( { convert "$B/$file" -crop "$c1" +repage miff:- | frame -; convert "$A/$file" -crop "$c1" +repage miff:- | frame -; } | convert - +append miff:- | base64 -w0)
  bot=$( { convert "$B/$file" -crop "$c3" +repage -filter point -resize 300% miff:- | frame -; convert "$A/$file" -crop "$c3" +repage -filter point -resize 300% miff:- | frame -; } | convert - +append miff:- | base64 -w0)
  { echo "$top" | base64 -d; echo "$bot" | base64 -d; } | convert - -background '#404044' -gravity center -append -strip "$O/$name.png"
}
# grid NAME CROP FILES...: one crop of several screens in a row, before row
# over after row, at 1x and at 3x
grid() {
  local name=$1 crop=$2; shift 2
  local s
  for s in 1 3; do
    for d in "$B" "$A"; do
      for f in "$@"; do convert "$d/$f" -crop "$crop" +repage -filter point -resize $((100 * s))% miff:- | frame -; done |
        convert - +append miff:-
    done | convert - -append miff:-
  done | convert - -background '#404044' -gravity center -append -strip "$O/$name.png"
}
pair erase golden-0.png 224x209+0+0 70x60+76+95
grid emblems-1-6 60x47+81+100 emblem1.png emblem2.png emblem3.png emblem4.png emblem5.png emblem6.png
grid emblems-7-12 60x47+81+100 emblem7.png emblem8.png emblem9.png emblem10.png emblem11.png emblem12.png
pair markers-board7 emblem7.png 224x50+0+209 224x20+0+239
pair markers-board12 markers12.png 224x50+0+209 224x20+0+239
grid paddle 52x13+58+188 paddle1.png board1.png paddle3.png
pair cage boss-round.png 224x209+0+0 84x70+60+14
pair signature closing-screen.png 224x209+0+0 173x26+27+40
pair maker-logo closing-screen.png 224x209+0+0 85x19+73+76
pair game-over gameover.png 224x209+0+0 127x25+50+150
pair name-box namebox.png 224x209+0+0 127x43+50+140
pair small-maker-logo title.png 224x259+0+0 60x13+12+159
