#!/usr/bin/env python3
"""CPU cost of a late-game track per vehicle-second, over several seeds side by side.

The 120-minute autoplay spends most of its time on one crowded track late in the game (Quarry at speed
and durability levels near 100), and its runs spread widely from seed to seed. This runs that track alone:
a save as the seed-1 autoplay leaves it (level 45; Quarry at cars level 20, speed and durability 97, reward
80), then `--headless --minutes M --seed S` with no taps, one process a seed, side by side. It prints each
seed's CPU per vehicle-second (the kernel's accounting of the process), laps per car-minute, stuck share
and wrecks, and their means. Compare builds by running both at once.

    scripts/late_game_cost.py build/release/bin/zorvane [--track Quarry] [--minutes 10] [--seeds 1,2,3,4,5,6]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

LEVELS = {  # map name: (reward, cars, durability, speed, opened)
    "Speedway": (1, 1, 1, 1, False),
    "Dunes": (19, 18, 22, 23, True),
    "Suburbs": (50, 20, 59, 59, True),
    "Quarry": (80, 20, 97, 97, True),
    "Harbour": (18, 17, 21, 21, True),
}


def save_text(track):
    maps = [{"MapName": name, "RewardLevel": reward, "CarsLevel": cars, "DurabilityLevel": durability,
             "SpeedLevel": speed, "IsEverOpenedByPlayer": opened, "Vehicles": []}
            for name, (reward, cars, durability, speed, opened) in LEVELS.items()]
    return json.dumps({"Money": "70523", "Experience": 84, "Level": 45, "Maps": maps, "OfflineModeStartTime": 0,
                       "LastOpenedLocation": track})


def start(binary, track, minutes, seed, directory):
    os.makedirs(os.path.join(directory, "data", "saves"))
    with open(os.path.join(directory, "data", "saves", "game.save"), "w", encoding="utf-8") as save:
        save.write(save_text(track))
    report = os.path.join(directory, "report.json")
    command = [binary, "--headless", "--minutes", str(minutes), "--seed", str(seed), "--data-dir",
               os.path.join(directory, "data"), "--report", report, "--quiet"]
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL), report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--track", default="Quarry", choices=sorted(LEVELS))
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--seeds", default="1,2,3,4,5,6")
    args = parser.parse_args()
    seeds = [int(s) for s in args.seeds.split(",")]
    rows = []
    with tempfile.TemporaryDirectory() as root:
        runs = [(seed, *start(args.binary, args.track, args.minutes, seed, os.path.join(root, str(seed))))
                for seed in seeds]
        for seed, process, report in runs:
            _, status, usage = os.wait4(process.pid, 0)
            if status != 0:
                sys.exit(f"seed {seed}: the game exited with status {status}")
            with open(report, encoding="utf-8") as f:
                track = next(t for t in json.load(f)["tracks"] if t["name"] == args.track)
            seconds = track["vehicle_seconds"]
            cpu = usage.ru_utime + usage.ru_stime
            rows.append((seed, 1000 * cpu / seconds, track["laps_per_vehicle_minute"],
                         100 * track["stuck_seconds"] / seconds, track["destroyed"]))
    print(f"{args.track} late in the game, {args.minutes:g} game minutes per seed")
    print("| Seed | ms per vehicle-second | Laps per car-minute | Stuck | Destroyed |")
    print("|---|---|---|---|---|")
    for seed, cost, laps, stuck, destroyed in rows:
        print(f"| {seed} | {cost:.3f} | {laps:.2f} | {stuck:.2f} % | {destroyed} |")
    count = len(rows)
    means = [sum(row[k] for row in rows) / count for k in range(1, 5)]
    print(f"| mean | {means[0]:.3f} | {means[1]:.2f} | {means[2]:.2f} % | {means[3]:.1f} |")


if __name__ == "__main__":
    main()
