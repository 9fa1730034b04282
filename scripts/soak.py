#!/usr/bin/env python3
"""Soak: the automatic player plays for a long stretch of game time headless; the run's own report
samples resident memory, entities and scene objects every few game seconds. Passes when resident
memory grows less than --max-growth (default 1%) over the last third of the run (levels differ in
size: memory climbs while larger levels first come, a leak keeps climbing; the growth after the
first minute and after the largest level's first visit are printed too), and the entity and scene
object peaks of the second half stay within --count-growth (20%) plus --count-slack of the first
half's. With --leaks (a sanitizer build) memory is not checked, only leaks.

  scripts/soak.py                                 # one game hour with build/quorvel
  scripts/soak.py --binary build-l/quorvel --seconds 600
  scripts/soak.py --binary build-asan/quorvel --seconds 120 --leaks   # LeakSanitizer at exit

Exit status 0 when every check holds, 1 otherwise; the samples are printed as a table.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "quorvel"))
    parser.add_argument("--seconds", type=float, default=3600.0, help="game seconds to play")
    parser.add_argument("--fixed-dt", default="0.0167")
    parser.add_argument("--seed", default="1")
    parser.add_argument("--sample-every", type=float, default=10.0, help="game seconds between samples")
    parser.add_argument("--settle", type=float, default=60.0, help="game seconds before memory counts")
    parser.add_argument("--max-growth", type=float, default=0.01, help="resident growth allowed after settling")
    parser.add_argument("--count-slack", type=int, default=50, help="entities/objects above the first half's peak")
    parser.add_argument("--count-growth", type=float, default=0.2,
                        help="share the second half's peak may exceed the first half's (levels vary)")
    parser.add_argument("--leaks", action="store_true", help="a sanitizer build: fail on a reported leak")
    parser.add_argument("--report", help="keep the run's report here")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="quorvel-soak-") as scratch:
        report_path = args.report or os.path.join(scratch, "report.json")
        command = [args.binary, "--headless", "--autoplay", "--fixed-dt", args.fixed_dt, "--seed", args.seed,
                   "--seconds", str(args.seconds), "--sample-every", str(args.sample_every),
                   "--data", os.path.join(scratch, "data"), "--report", report_path]
        env = dict(os.environ)
        if args.leaks:
            supp = os.path.join(here, "lsan.supp")
            env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:exitcode=23"
            env["LSAN_OPTIONS"] = "suppressions=" + supp
        print("soak:", " ".join(command), flush=True)
        run = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        leak_lines = [line for line in run.stdout.splitlines() if "LeakSanitizer" in line or "leak of" in line]
        if run.returncode != 0:
            print(run.stdout[-4000:])
            print(f"soak: the game exited with {run.returncode}" + (" (leaks reported)" if leak_lines else ""))
            return 1
        with open(report_path) as f:
            report = json.load(f)

    samples = report["samples"]
    if not samples:
        print("soak: the report has no samples")
        return 1
    print(f"{'game s':>8} {'resident kB':>12} {'entities':>9} {'objects':>9}")
    for s in samples:
        print(f"{s['gameSeconds']:8.0f} {s['residentKb']:12d} {s['entities']:9d} {s['sceneObjects']:9d}")

    failures = []
    settled = [s for s in samples if s["gameSeconds"] >= args.settle - 1e-6]
    if args.leaks:
        # The sanitizer holds freed memory in quarantine: resident memory says nothing there.
        print("soak: resident memory not checked in a sanitizer build")
    elif len(settled) >= 2 and settled[0]["residentKb"] > 0:
        end = settled[-1]["residentKb"]
        first = settled[0]["residentKb"]
        print(f"soak: resident {first} kB at {settled[0]['gameSeconds']:.0f} s, {end} kB at the end "
              f"(growth {(end - first) / first * 100:.2f}%)")
        # Levels differ in size and the game keeps what its largest needed (pools, caches), so the
        # memory climbs while new levels come; a leak keeps climbing. Counted: the last third.
        most = max(s["entities"] for s in settled)
        full = next(s for s in settled if s["entities"] >= 0.9 * most)
        print(f"soak: resident {full['residentKb']} kB at {full['gameSeconds']:.0f} s, when the run first held "
              f"{full['entities']} of its most {most} entities "
              f"(growth {(end - full['residentKb']) / full['residentKb'] * 100:.2f}% to the end)")
        tail = next(s for s in settled if s["gameSeconds"] >= settled[-1]["gameSeconds"] * 2 / 3)
        base = tail["residentKb"]
        growth = (end - base) / base
        print(f"soak: resident {base} kB at {tail['gameSeconds']:.0f} s: growth {growth * 100:.2f}% over the last third")
        if growth >= args.max_growth:
            failures.append(f"resident memory grew {growth * 100:.2f}% over the last third of the run "
                            f"(allowed {args.max_growth * 100:.2f}%)")
    n = len(samples)
    if n >= 4:
        first = samples[: n // 2]
        last = samples[n // 2:]
        for key, name in (("entities", "entities"), ("sceneObjects", "scene objects")):
            before = max(s[key] for s in first)
            after = max(s[key] for s in last)
            print(f"soak: {name}: peak {before} in the first half, {after} in the second")
            if after > before * (1 + args.count_growth) + args.count_slack:
                failures.append(f"{name} kept growing: {after} in the second half against {before} in the first")
    if leak_lines:
        failures.append("LeakSanitizer: " + leak_lines[0])
    for failure in failures:
        print("soak: FAIL:", failure)
    if not failures:
        print("soak: ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
