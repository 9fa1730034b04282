#!/usr/bin/env bash
# Installs what Quorvel needs, builds everything with warnings as errors, runs every test,
# then builds and runs the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and last the browser build: its unit tests under node and the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
# The CPU time of the whole run (user + sys of this script and of everything it ran), however it ends.
cpu_time() {
  local t
  t=$(mktemp)
  times >"$t" # in this shell: a pipe or $(...) would time a fresh subshell
  awk '{ for (i = 1; i <= NF; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } }
    END { printf "== CPU time: %.1f minutes (%.0f s, user + sys)\n", s / 60, s }' "$t"
  rm -f "$t"
}
trap cpu_time EXIT

echo "== Release build and every test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build (address + undefined) and the unit tests"
# -Og: instrumented code compiles in about 40% of the time it takes at -O2 (measured on test
# files). Only the unit tests (and the game binary they run) are built, since only they run here.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g -DNDEBUG" \
  -DQUORVEL_WERROR=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target quorvel_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit

echo "== Browser build (WebAssembly): the unit tests under node, the page in headless Chromium"
tests/web/run.sh "$jobs"
