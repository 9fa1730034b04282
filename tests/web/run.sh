#!/usr/bin/env bash
# The browser build's checks (./test.sh runs this): builds the web target and its unit tests into
# build-web/, runs the unit tests under node and the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh --web
# Debian's emscripten finds its JS helpers among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${1:-$(nproc)}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON \
  -DQUORVEL_BENCH=OFF -DQUORVEL_TESTS=ON >/dev/null
cmake --build build-web -j "$jobs"
node tests/web/unit.js build-web --jobs "$jobs"
# node 20 has its WebSocket client behind a flag; later versions have it always.
websocket=()
node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' || websocket=(--experimental-websocket)
node "${websocket[@]}" tests/web/browser.js build-web ${QUORVEL_BROWSER_CPU_FILE:+--cpu-file "$QUORVEL_BROWSER_CPU_FILE"}
