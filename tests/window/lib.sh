# What the real-window tests share: a display of their own under Xvfb
# (with a window manager where a test needs one), the game started with
# private folders and SDL's disk audio driver, and screenshots read in the
# game's own pixels. Sourced by the tests, after they have set game and src.
#
# The pixel helpers read client pixel (x, y) at win_x + x * scale,
# win_y + y * scale: start_game sets these for a window; a test that puts the
# picture elsewhere (fullscreen) sets them for that.

for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps brings it)"; exit 77; }
done

work=$(mktemp -d /tmp/qeb-window.XXXXXX)
xvfb_pid=
wm_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
die() { echo "FAIL: $*"; [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err"; exit 1; }

# A display of our own: Xvfb picks a free number and tells us which. It
# never resets: an X server resets when its last client goes, and on a
# loaded machine it then refuses about one new client in eight for a
# moment, so a game started right after the one before failed to open a
# window at all.
start_display() {  # start_display WIDTHxHEIGHT
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(tr -d '\n' <"$work/display")
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
  # The window's settings of whoever runs the tests stay out of them.
  export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=disk
  # The leak checker of a sanitizer build would report what the X and D-Bus
  # libraries keep until the process ends; those are not the game's.
  export LSAN_OPTIONS=suppressions=$src/tests/window/lsan.supp:print_suppressions=0
  data=$XDG_DATA_HOME/qeb-tolvan
}

# Openbox on the display, with its own stock configuration: under Xvfb alone
# nothing grants fullscreen, and nothing has a close button.
start_window_manager() {
  command -v openbox >/dev/null || { echo "SKIP: openbox is missing (scripts/install-deps brings it)"; exit 77; }
  mkdir -p "$work/openbox"
  XDG_CONFIG_HOME=$work/openbox openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  die "openbox did not start: $(cat "$work/openbox.log")"
}

# The window's client area on the screen: win_x, win_y, win_w, win_h.
window_geometry() {
  local info
  info=$(xwininfo -id "$wid")
  win_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  win_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  win_w=$(sed -n 's/.*Width: *//p' <<<"$info")
  win_h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

start_game() {  # start_game AUDIOFILE [OPTION...]
  export SDL_DISKAUDIOFILE=$1
  shift
  # A script's background job starts with SIGINT ignored, and the game
  # rightly leaves an ignored SIGINT (or SIGHUP, under nohup) alone; as
  # started from a terminal, it has their defaults.
  env --default-signal=INT,HUP "$game" "$@" 2>"$work/game.err" &
  game_pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --classname qeb-tolvan 2>/dev/null | head -1)
  [ -n "$wid" ] || die "no window of class qeb-tolvan within 10 s"
  window_geometry
  scale=$((win_w / 224))
  timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  # Park the pointer off the window, so no label is lit by accident.
  xdotool mousemove 5 5
  sleep 0.4
}

# Waits up to 5 s for the game to end after WHAT; sets stop_status.
await_game_end() {  # await_game_end WHAT
  local waited=0
  while kill -0 "$game_pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.05; waited=$((waited + 1)); done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 5 s of $1"
    kill -KILL "$game_pid"
  fi
  wait "$game_pid"
  stop_status=$?
  game_pid=
}

stop_game() {  # stop_game SIGNAL; sets stop_status
  kill -"$1" "$game_pid"
  await_game_end "SIG$1"
}

shot() { import -window root "$work/$1.png"; }

# Takes screenshot SHOT until PREDICATE... holds for it or SECONDS have
# passed: the game answers within a frame, but a loaded machine may be slow
# to show it. The checks that follow look at the last screenshot.
settle() {  # settle SHOT SECONDS PREDICATE...
  local name=$1 deadline=$((SECONDS + $2))
  shift 2
  while :; do
    shot "$name"
    "$@" >/dev/null 2>&1 && return 0
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# The colour (RRGGBB) of client pixel (x, y) in a screenshot: the middle of
# the square that pixel is drawn as.
pixel() {  # pixel SHOT X Y
  local sx=$((win_x + $2 * scale + scale / 2)) sy=$((win_y + $3 * scale + scale / 2))
  convert "$work/$1.png" -crop "1x1+$sx+$sy" -depth 8 -format '%[hex:p{0,0}]' info: | cut -c1-6
}

# A client rectangle (x1, y1)-(x2, y2), right and bottom excluded, cut out
# of a screenshot at the window's scale.
crop() {  # crop SHOT X1 Y1 X2 Y2 OUT
  convert "$work/$1.png" -crop "$((($4 - $2) * scale))x$((($5 - $3) * scale))+$((win_x + $2 * scale))+$((win_y + $3 * scale))" \
    +repage "$work/$6.png"
}

# How many screen pixels of COLOUR lie in a client rectangle.
count_colour() {  # count_colour SHOT X1 Y1 X2 Y2 RRGGBB
  crop "$1" "$2" "$3" "$4" "$5" count
  convert "$work/count.png" -fill black +opaque "#$6" -fill white -opaque "#$6" \
    -format '%[fx:round(mean*w*h)]' info:
}

differing_pixels() {  # differing_pixels A.png B.png
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

is_colour() {  # is_colour SHOT X Y RRGGBB
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "${got^^}" = "${4^^}" ] || { echo "  client pixel ($2, $3) is #$got, not #$4"; return 1; }
}

nonzero() { [ "$1" -gt 0 ] || { echo "  found none"; return 1; }; }

# The game's message box: its title and no class (the game's window has
# one). box_id prints its window id, or nothing.
box_id() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "QEB Tolvan": ().*/\1/p' | head -1; }
# Waits up to SECONDS for a box while the game runs; sets box, or fails.
await_box() {  # await_box SECONDS
  local deadline=$((SECONDS + $1))
  box=
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$game_pid" 2>/dev/null; do
    box=$(box_id)
    [ -n "$box" ] && return 0
    sleep 0.05
  done
  return 1
}
