#!/usr/bin/env bash
# Builds and runs every benchmark binary in bench/, writes JSON into build/bench/, and prints one
# COMPARE line per side-by-side pair. A pair is two benchmarks named COMPARE_<name>_ours[/args]
# and COMPARE_<name>_base[/args] that both report items_per_second.
# Extra arguments go to every benchmark binary (e.g. --benchmark_filter=ecs).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p build/bench
results=()
for bin in build/bench/bench_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  echo "== $name"
  "$bin" --benchmark_out="build/bench/$name.json" --benchmark_out_format=json "$@"
  results+=("build/bench/$name.json")
done
python3 scripts/bench_compare.py "${results[@]}"
