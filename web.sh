#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ (index.html, quorvel.js, quorvel.wasm,
# quorvel.data) and serves it on http://127.0.0.1:PORT/ (default 8080).
#   ./web.sh               build, print the sizes, serve until Ctrl-C
#   ./web.sh --no-serve    build and print the sizes only
#   ./web.sh --port 9000   serve on another port
# A phone on the same network needs the page served beyond 127.0.0.1 (for example through
# `adb reverse tcp:8080 tcp:8080` with the phone on USB).
set -euo pipefail
cd "$(dirname "$0")"
serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="$2"; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

scripts/deps.sh --web
# Debian's emscripten finds its JS helpers (acorn, terser) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${QUORVEL_JOBS:-$(nproc)}
build=build-web
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON \
    -DQUORVEL_BENCH=OFF -DQUORVEL_TESTS="${QUORVEL_WEB_TESTS:-OFF}" >/dev/null
fi
cmake --build "$build" -j "$jobs" --target quorvel

size() { stat -c %s "$1" | awk '{ printf "%.2f MB", $1 / 1048576 }'; }
echo "web build in $build/: quorvel.wasm $(size $build/quorvel.wasm), quorvel.data $(size $build/quorvel.data), quorvel.js $(size $build/quorvel.js)"
[ "$serve" -eq 1 ] || exit 0
echo "serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build"
