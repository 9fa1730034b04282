#!/usr/bin/env bash
# Installs what Quorvel needs, builds it (Release, into build/) and starts the game.
# Any arguments go to the game: ./play.sh --headless --seconds 5
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target quorvel
exec build/quorvel "$@"
