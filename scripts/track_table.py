#!/usr/bin/env python3
"""Runs every track at several cars levels with no taps and prints the full-track table.

For each track x cars level x seed: a fresh data directory, `--location T --cars-level N --minutes M`,
and the report's `tracks` row. Prints a Markdown table (two seeds per cell, "a / b") and, with --json,
writes the raw rows. Usage: scripts/track_table.py [--bin build/release/bin/zorvane] [--minutes 10]
[--levels 10,16,22,30] [--seeds 7,8] [--tracks Dunes,...] [--jobs N] [--json out.json]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

TRACKS = ["Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"]
# What time away pays per second (the offline income): every car of the cars level finishing a lap every
# 9.95 s at speed level 1, times the durability factor, 0.9 at the durability level these runs keep (1).
OFFLINE_LAP_SECONDS = 9.95
OFFLINE_DURABILITY_FACTOR = 0.9


def online_share(row):
    """Pay per second while watching (finish-line crossings) over what the same time away pays."""
    if not row["track_seconds"] or not row["target"]:
        return 0.0
    online = row["laps"] / row["track_seconds"]
    offline = row["target"] * OFFLINE_DURABILITY_FACTOR / OFFLINE_LAP_SECONDS
    return online / offline


def run(binary, track, level, seed, minutes):
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.json")
        cmd = [binary, "--headless", "--location", track, "--cars-level", str(level), "--minutes",
               str(minutes), "--seed", str(seed), "--data-dir", os.path.join(data, "d"), "--report", report]
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(cmd)} exited {done.returncode}: {done.stderr[-400:]}")
        with open(report) as f:
            rows = [r for r in json.load(f)["tracks"] if r["name"] == track]
    row = rows[0]
    row.update({"track": track, "level": level, "seed": seed})
    return row


def stuck_percent(row):
    return 100.0 * row["stuck_seconds"] / row["vehicle_seconds"] if row["vehicle_seconds"] else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/release/bin/zorvane")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--levels", default="10,16,22,30")
    parser.add_argument("--seeds", default="7,8")
    parser.add_argument("--tracks", default=",".join(TRACKS))
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--json")
    args = parser.parse_args()
    levels = [int(x) for x in args.levels.split(",")]
    seeds = [int(x) for x in args.seeds.split(",")]
    tracks = args.tracks.split(",")

    jobs = [(t, n, s) for t in tracks for n in levels for s in seeds]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {job: pool.submit(run, args.bin, *job, args.minutes) for job in jobs}
        rows = {job: f.result() for job, f in futures.items()}
    if args.json:
        with open(args.json, "w") as f:
            json.dump(list(rows.values()), f, indent=1)

    def cell(t, n, fmt):
        return " / ".join(fmt(rows[(t, n, s)]) for s in seeds)

    def secs(r):
        return "never" if r["seconds_to_target"] is None else f"{r['seconds_to_target']:.0f}"

    print(f"| Track | Cars level | Cars at the end | Seconds to target | Mean cars | Stuck % | Destroyed "
          f"| Laps per car-minute | vs 10 cars | Online ÷ offline pay |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    failures = []
    for t in tracks:
        base = None
        for n in levels:
            lpvm = sum(rows[(t, n, s)]["laps_per_vehicle_minute"] for s in seeds) / len(seeds)
            base = lpvm if base is None else base
            ratio = lpvm / base if base else 0.0
            stuck = max(stuck_percent(rows[(t, n, s)]) for s in seeds)
            held = all(rows[(t, n, s)]["vehicles"] >= min(n, rows[(t, n, s)]["target"]) for s in seeds)
            if n == 22 and (stuck >= 2.0 or ratio < 0.85 or not held):
                failures.append(f"{t} at 22: stuck {stuck:.1f} %, {ratio:.0%} of the 10-car pay, held {held}")
            if n >= 30 and stuck >= 5.0:
                failures.append(f"{t} at {n}: stuck {stuck:.1f} %")
            columns = [
                cell(t, n, lambda r: str(r["vehicles"])),
                cell(t, n, secs),
                cell(t, n, lambda r: f"{r['mean_vehicles']:.1f}"),
                cell(t, n, lambda r: f"{stuck_percent(r):.1f}"),
                cell(t, n, lambda r: str(r["destroyed"])),
                cell(t, n, lambda r: f"{r['laps_per_vehicle_minute']:.2f}"),
                f"{ratio:.0%}",
                cell(t, n, lambda r: f"{online_share(r):.2f}"),
            ]
            print(f"| {t} | {n} | " + " | ".join(columns) + " |")
    print()
    print("all targets held" if not failures else "missed:\n  " + "\n  ".join(failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
