#!/usr/bin/env python3
"""Runs two builds of bench_swf_render in turns, so both see the same machine
load, and prints the median wall time of each render benchmark side by side.

usage: bench/swf_render_compare.py OLD_BINARY NEW_BINARY [ROUNDS]
"""
import json
import os
import statistics
import subprocess
import sys


def run(binary):
    out = subprocess.run(
        [binary, "--benchmark_filter=Render", "--benchmark_format=json", "--benchmark_min_time=0.5"],
        capture_output=True, text=True, check=True,
        env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
    return {b["name"]: b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            for b in json.loads(out.stdout)["benchmarks"]}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old_binary, new_binary = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    times = {"old": {}, "new": {}}
    for _ in range(rounds):
        for side, binary in (("old", old_binary), ("new", new_binary)):
            for name, ms in run(binary).items():
                times[side].setdefault(name, []).append(ms)
    print(f"{'benchmark (wall ms, median of %d)' % rounds:48} {'old':>8} {'new':>8}")
    for name in times["old"]:
        old = statistics.median(times["old"][name])
        new = statistics.median(times["new"].get(name, [float("nan")]))
        print(f"{name:48} {old:8.3f} {new:8.3f}")


if __name__ == "__main__":
    main()
