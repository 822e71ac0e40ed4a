#!/usr/bin/env python3
"""CPU cost of the headless game per vehicle-second on each track.

Runs `zorvane --headless --location T --cars-level N --minutes M` once per track (side by side, each in a
fresh data directory), takes each run's CPU time (user + system, from the kernel's accounting of that
process) and divides it by the vehicle seconds of the report's `tracks` row. The start-up (loading the
sheets and the scenes) is part of the CPU time, so short runs read a little high.

    scripts/track_cost.py build/release/bin/zorvane [--cars-level 22] [--minutes 10] [--jobs 5]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

TRACKS = ["Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"]


def start(binary, track, cars, minutes, directory):
    report = os.path.join(directory, "report.json")
    command = [binary, "--headless", "--location", track, "--cars-level", str(cars), "--minutes", str(minutes),
               "--data-dir", os.path.join(directory, "data"), "--report", report, "--quiet"]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process, report


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--cars-level", type=int, default=22)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=len(TRACKS), help="runs at the same time")
    parser.add_argument("--tracks", nargs="*", default=TRACKS)
    args = parser.parse_args()

    results = {}
    with tempfile.TemporaryDirectory(prefix="zrv-track-cost-") as root:
        pending = list(args.tracks)
        running = {}
        while pending or running:
            while pending and len(running) < args.jobs:
                track = pending.pop(0)
                directory = os.path.join(root, track)
                os.makedirs(directory)
                process, report = start(args.binary, track, args.cars_level, args.minutes, directory)
                running[process.pid] = (track, process, report)
            pid, status, usage = os.wait4(-1, 0)
            if pid not in running:
                continue
            track, process, report = running.pop(pid)
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                print(f"{track}: exit code {process.returncode}", file=sys.stderr)
                continue
            with open(report, encoding="utf-8") as f:
                row = next(r for r in json.load(f)["tracks"] if r["name"] == track)
            results[track] = (usage.ru_utime + usage.ru_stime, row)

    print(f"cars level {args.cars_level}, {args.minutes:g} game minutes per track")
    print("| Track | Cars at the end | Vehicle seconds | CPU | ms per vehicle-second | Average lap | Stuck |")
    print("|---|---|---|---|---|---|---|")
    total_cpu = 0.0
    total_vehicle_seconds = 0.0
    for track in args.tracks:
        if track not in results:
            continue
        cpu, row = results[track]
        vehicle_seconds = row["vehicle_seconds"]
        laps = max(row["laps"], 1)
        total_cpu += cpu
        total_vehicle_seconds += vehicle_seconds
        print(f"| {track} | {row['vehicles']} | {vehicle_seconds:.0f} | {cpu:.2f} s | "
              f"{1000.0 * cpu / vehicle_seconds:.3f} | {vehicle_seconds / laps:.1f} s | "
              f"{100.0 * row['stuck_seconds'] / vehicle_seconds:.1f} % |")
    if total_vehicle_seconds > 0:
        print(f"| all | | {total_vehicle_seconds:.0f} | {total_cpu:.2f} s | "
              f"{1000.0 * total_cpu / total_vehicle_seconds:.3f} | | |")
    return 0 if len(results) == len(args.tracks) else 1


if __name__ == "__main__":
    sys.exit(main())
