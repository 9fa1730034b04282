#!/usr/bin/env bash
# Installs every Debian package Quorvel needs to build, test, benchmark and play.
# Idempotent and quiet when everything is present. Nothing else is downloaded, ever.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libstb-dev
  fonts-dejavu-core
  libbullet-dev   # collision benchmark baseline only; the game never links it
)
# --web: the browser build (./web.sh) and its checks: the compiler, GoogleTest's sources to build
# for wasm, a font subsetter (the page ships only the glyphs it can show) and a headless browser. node itself is only installed when none is on the PATH.
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten googletest chromium python3-fonttools)
  command -v node >/dev/null || packages+=(nodejs)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Quorvel needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
