#!/usr/bin/env bash
# make web-dist's folder: exactly the files a web server hands out, each
# compressible one with .gz and .br copies that unpack to it, under 500 KB
# to download gzipped; and scripts/web-serve sends those copies to a
# browser that takes them.
#   dist.sh SOURCE_DIR BUILD_WEB
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Something of an earlier build in the folder goes.
mkdir -p "$work/dist" && touch "$work/dist/stale.o"
"$source/scripts/web-dist" "$build" "$work/dist" >/dev/null

for f in $(cd "$work/dist" && ls); do
  case $f in
    icon-*.png|maskable-512.png) ;;
    index.html|manifest.webmanifest|qeb-tolvan.js|qeb-tolvan.wasm|sw.js) ;;
    *.gz|*.br) [ -f "$work/dist/${f%.*}" ] || fail "$f has no file beside it" ;;
    *) fail "the folder holds $f, which no web server needs" ;;
  esac
done
for f in index.html manifest.webmanifest qeb-tolvan.js qeb-tolvan.wasm sw.js; do
  cmp -s <(gzip -dc "$work/dist/$f.gz") "$work/dist/$f" || fail "$f.gz is not $f"
  cmp -s <(brotli -dc "$work/dist/$f.br") "$work/dist/$f" || fail "$f.br is not $f"
done
grep -q "data-wasm-bytes=\"$(wc -c < "$work/dist/qeb-tolvan.wasm")\"" "$work/dist/index.html" || fail "the page does not know the module's size"
total=$(cat "$work/dist"/{index.html,qeb-tolvan.js,qeb-tolvan.wasm,manifest.webmanifest}.gz "$work/dist/icon-32.png" | wc -c)
[ "$total" -lt 512000 ] || fail "the page downloads $total bytes gzipped"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$source/scripts/web-serve" "$work/dist" "$port" >/dev/null &
server=$!
python3 - "$port" "$work/dist" <<'PY'
import sys, time, urllib.request
port, folder = sys.argv[1], sys.argv[2]
def get(path, accept):
    for _ in range(50):
        try:
            r = urllib.request.urlopen(urllib.request.Request(f'http://127.0.0.1:{port}{path}', headers={'Accept-Encoding': accept}))
            return r.headers.get('Content-Encoding'), r.headers.get('Content-Type'), r.read()
        except OSError:
            time.sleep(0.1)
    sys.exit('FAIL: web-serve does not answer')
wasm = open(f'{folder}/qeb-tolvan.wasm', 'rb').read()
for accept, encoding, suffix in (('gzip, deflate, br', 'br', '.br'), ('gzip', 'gzip', '.gz'), ('', None, '')):
    got = get('/qeb-tolvan.wasm', accept)
    assert got[0] == encoding and got[1] == 'application/wasm', (accept, got[:2])
    assert got[2] == open(f'{folder}/qeb-tolvan.wasm{suffix}', 'rb').read(), accept
assert get('/', 'gzip')[1].startswith('text/html')
PY
echo "ok: the published folder ($total bytes gzipped)"
