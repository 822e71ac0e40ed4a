#!/usr/bin/env python3
"""Instructions per frame of the whole game against the bare-physics floors, counted exactly.

Wall and CPU time on a shared machine drift by ten per cent within minutes, more than most changes to the
frame save. Valgrind's callgrind counts the instructions a frame runs, the same on every run: this runs
`BM_TrackFrame` (the game), `BM_PhysicsStepOnTrack` (the same cars on the same track with no game) and
`BM_PhysicsStep` (the same cars on a flat plane) under it, one process each, side by side, counting only
the benchmark loops (bench/CountedLoop.h marks them) over a fixed number of frames, so that two builds
count the same frames of the same game, and prints instructions per frame and the game's ratio to each
floor. An instruction ratio is not a time ratio (the game's frame runs more kinds of code,
so it runs fewer instructions a cycle): read it for what changed, the benchmark's times for what it costs.

    scripts/frame_instructions.py build/release/bin/zrv_bench [--rows 1/0,10/0,25/4] [--iterations 1000]

A row is cars/track as the benchmarks take them (track 0 is Dunes, 4 Speedway). Installs Valgrind when it
is missing.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def ensure_valgrind():
    if shutil.which("valgrind"):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "install", "-y", "valgrind"], check=True)


def count(binary, name, iterations, directory):
    """Instructions per iteration of benchmark `name` run for `iterations`."""
    out = os.path.join(directory, "cg.out")
    report = os.path.join(directory, "bench.json")
    command = ["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out}", binary,
               f"--benchmark_filter=^{re.escape(name)}/iterations:{iterations}$", "--benchmark_format=json",
               f"--benchmark_out={report}"]
    environment = dict(os.environ, ZRV_BENCH_ITERATIONS=str(iterations))
    done = subprocess.run(command, capture_output=True, text=True, cwd=os.path.dirname(binary), check=False,
                          env=environment)
    try:
        with open(report, encoding="utf-8") as written:
            runs = [b for b in json.load(written)["benchmarks"] if b.get("run_type") == "iteration"]
    except (OSError, ValueError, KeyError):
        runs = []  # no report: the benchmark failed, or no benchmark of that name ran
    if done.returncode != 0 or not runs:
        sys.exit(f"{name}: the benchmark did not run under Valgrind (a build without fixed frames?):\n"
                 f"{(done.stdout + done.stderr)[-2000:]}")
    # Each loop writes its counts when it ends: the last file holds the last run's loop.
    dumps = sorted(glob.glob(out + ".*"), key=lambda path: int(path.rsplit(".", 1)[1]))
    if not dumps:
        sys.exit(f"{name}: no counted loop was written (was the benchmark built with Valgrind's headers?)")
    summary = None
    with open(dumps[-1], encoding="utf-8") as dump:
        for line in dump:
            if line.startswith("summary:") or line.startswith("totals:"):
                summary = int(line.split()[1])
                break
    if summary is None or runs[-1]["iterations"] != iterations:
        sys.exit(f"{name}: no count of {iterations} frames was written")
    return summary / iterations


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary", help="the release build's zrv_bench")
    parser.add_argument("--rows", default="1/0,10/0,25/4", help="cars/track rows, comma-separated")
    parser.add_argument("--iterations", type=int, default=1000, help="frames counted of each benchmark")
    parser.add_argument("--json", help="also write the table here")
    args = parser.parse_args()
    ensure_valgrind()
    binary = os.path.abspath(args.binary)
    rows = [row.strip() for row in args.rows.split(",") if row.strip()]
    names = {}
    for row in rows:
        cars = row.split("/")[0]
        names[row] = {"game": f"BM_TrackFrame/{row}", "track": f"BM_PhysicsStepOnTrack/{row}",
                      "flat": f"BM_PhysicsStep/{cars}"}
    wanted = sorted({name for row in names.values() for name in row.values()})
    root = tempfile.mkdtemp(prefix="zrv-frame-instructions-")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(wanted)) as pool:
            futures = {}
            for i, name in enumerate(wanted):
                directory = os.path.join(root, str(i))
                os.makedirs(directory)
                futures[name] = pool.submit(count, binary, name, args.iterations, directory)
            counts = {name: future.result() for name, future in futures.items()}
    finally:
        shutil.rmtree(root, ignore_errors=True)
    table = []
    print(f"{'row':8} {'game':>10} {'track floor':>12} {'flat floor':>11} {'÷ track':>8} {'÷ flat':>7}")
    for row in rows:
        game, track, flat = (counts[names[row][kind]] for kind in ("game", "track", "flat"))
        table.append({"row": row, "game": game, "track": track, "flat": flat,
                      "game_to_track": game / track, "game_to_flat": game / flat})
        print(f"{row:8} {game:10.0f} {track:12.0f} {flat:11.0f} {game / track:8.2f} {game / flat:7.2f}")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump(table, out, indent=1)


if __name__ == "__main__":
    main()
