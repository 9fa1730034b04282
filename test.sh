#!/usr/bin/env bash
# Installs what Quorvel needs, builds everything with warnings as errors, runs every test,
# then builds and runs the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and last the browser build: its unit tests under node and the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
# The CPU time of the whole run (user + sys of this script and of everything it ran), however it ends.
# The run goes into a cgroup (v2) of its own where one can be made: its count includes processes
# that leave the process tree, such as the browser's helpers. Elsewhere the shell's `times` counts
# the waited-for processes and the browser check adds what it read of its browser's processes.
cpu_group=
cpu_browser=$(mktemp)
cgroup2=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts 2>/dev/null || true)
cgroup_from=$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null || true)
if [ -n "$cgroup2" ] && [ -n "$cgroup_from" ] && mkdir "$cgroup2$cgroup_from/quorvel-test-$$" 2>/dev/null; then
  if [ -f "$cgroup2$cgroup_from/quorvel-test-$$/cpu.stat" ] && echo $$ >"$cgroup2$cgroup_from/quorvel-test-$$/cgroup.procs" 2>/dev/null; then
    cpu_group=$cgroup2$cgroup_from/quorvel-test-$$
  else
    rmdir "$cgroup2$cgroup_from/quorvel-test-$$"
  fi
fi
cpu_time() {
  local t
  t=$(mktemp)
  if [ -n "$cpu_group" ]; then
    awk '/^usage_usec/ { printf "%.3f\n", $2 / 1e6 }' "$cpu_group/cpu.stat" >"$t"
    # Back to where it started; the group goes unless something it ran still lives.
    echo $$ >"$cgroup2$cgroup_from/cgroup.procs" 2>/dev/null || true
    rmdir "$cpu_group" 2>/dev/null || echo "== note: processes of this run still live in $cpu_group"
    how="cgroup: every process of the run"
  else
    times >"$t" # in this shell: a pipe or $(...) would time a fresh subshell
    cat "$cpu_browser" >>"$t"
    how="user + sys of the waited-for processes and of the browser's"
  fi
  awk -v how="$how" '{ for (i = 1; i <= NF; i++) { split($i, p, "m"); s += (i == 1 && NF == 1) ? $i : p[1] * 60 + p[2] } }
    END { printf "== CPU time: %.1f minutes (%.0f s, %s)\n", s / 60, s, how }' "$t"
  rm -f "$t" "$cpu_browser"
}
trap cpu_time EXIT

echo "== Release build and every test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build (address + undefined) and the unit tests"
# -Og: instrumented code compiles in about 40% of the time it takes at -O2 (measured on test
# files). Only the unit tests (and the game binary they run) are built, since only they run here.
# -g1: line tables only, all the reports' stack traces use; full debug info cost a quarter more.
# The test binaries' own files at -O0: a quarter less to compile than -Og under the sanitizers.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
  -DQUORVEL_TEST_OPTIMIZE=-O0 -DQUORVEL_WERROR=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target quorvel_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit

echo "== Browser build (WebAssembly): the unit tests under node, the page in headless Chromium"
QUORVEL_BROWSER_CPU_FILE=$cpu_browser tests/web/run.sh "$jobs"
