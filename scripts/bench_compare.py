#!/usr/bin/env python3
"""Pairs COMPARE_<name>_ours / COMPARE_<name>_base benchmarks from Google Benchmark JSON files
and prints: COMPARE <name> ours=<ns per item> base=<ns per item> ratio=<ours/base>."""
import json
import re
import sys

PATTERN = re.compile(r"^COMPARE_(?P<name>.+)_(?P<side>ours|base)(?P<args>/.*)?$")


def ns_per_item(bench):
    ips = bench.get("items_per_second")
    if ips:
        return 1e9 / ips
    return None


def main(paths):
    sides = {}
    for path in paths:
        try:
            with open(path) as f:
                doc = json.load(f)
        except (OSError, ValueError):
            continue  # a binary whose benchmarks were all filtered out writes no results
        for bench in doc.get("benchmarks", []):
            if bench.get("run_type") == "aggregate" and bench.get("aggregate_name") != "median":
                continue
            m = PATTERN.match(bench["run_name"] if "run_name" in bench else bench["name"])
            if not m:
                continue
            value = ns_per_item(bench)
            if value is None:
                continue
            key = m.group("name") + (m.group("args") or "")
            sides.setdefault(key, {})[m.group("side")] = value
    for key in sorted(sides):
        pair = sides[key]
        if "ours" in pair and "base" in pair:
            print(f"COMPARE {key} ours={pair['ours']:.3f} base={pair['base']:.3f} "
                  f"ratio={pair['ours'] / pair['base']:.3f}")


if __name__ == "__main__":
    main(sys.argv[1:])
