# What the tests of the real game's processes share: a work folder removed
# at the end with the game they started ($pid), the checks' tally, and the
# game's environment without a display of its own (SDL's offscreen driver,
# whose message boxes go to standard error; leaks of the display libraries
# at exit are not these tests' business), its folders inside the work one.
#
# usage: . offscreen-game.sh NAME   (sets work, data, pid, failures, game_env)
work=$(mktemp -d "/tmp/qeb-$1.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

data=$work/data/qeb-tolvan
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
expect() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

game_env=(env DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work" ASAN_OPTIONS=detect_leaks=0)
