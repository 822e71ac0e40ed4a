#!/usr/bin/env python3
"""Runs the README's example commands as a new user would, on a machine without a display, with HOME
pointed at an empty temporary folder, and checks that they leave the default data directory untouched.

Usage: readme_examples_test.py README.md BIN_DIR

An example is a line of an indented code block that starts with build/release/bin/. Game time is cut to a
fiftieth (--minutes, --pause-at, --hours) so the test stays short; /tmp/ becomes the test's own folder.
Commands that need a window are expected to be refused (exit code 2) without a display."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

PREFIX = "build/release/bin/"
SCALED = re.compile(r"(--minutes|--pause-at|--hours) ([0-9.]+)")
SCALE = 50.0
MIN_EXAMPLES = 8


# Options only the window honours: refused without a display.
WINDOW_OPTIONS = ("--screenshot", "--width", "--height", "--camera", "--window", "--frame-stats")

def examples(readme):
    commands = []
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("    ") and line.strip().startswith(PREFIX):
                commands.append(line.strip())
    return commands


def prepare(command, bin_dir, tmp):
    # /tmp/ first: the build folder may lie under /tmp itself.
    command = re.sub(r"(?<=[\s=])/tmp/", tmp + "/", command).replace(PREFIX, bin_dir + "/")
    return SCALED.sub(lambda m: f"{m.group(1)} {float(m.group(2)) / SCALE:g}", command)


def main():
    readme, bin_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    commands = examples(readme)
    if len(commands) < MIN_EXAMPLES:
        print(f"only {len(commands)} examples found in {readme}; the test looks for lines starting with {PREFIX}")
        return 1
    root = tempfile.mkdtemp(prefix="zrv-readme-")
    failures = []
    try:
        home = os.path.join(root, "home")
        work = os.path.join(root, "work")
        temporary = os.path.join(root, "tmp")
        for folder in (home, work, temporary):
            os.makedirs(folder)
        env = {k: v for k, v in os.environ.items()
               if k not in ("XDG_DATA_HOME", "ZRV_DATA_DIR", "DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, TMPDIR=temporary, SDL_AUDIODRIVER="dummy")
        for original in commands:
            command = prepare(original, bin_dir, temporary)
            result = subprocess.run(["bash", "-c", command], cwd=work, env=env, capture_output=True, text=True,
                                    timeout=900)
            needs_window = "--headless" not in command and any(
                option in command.split() for option in WINDOW_OPTIONS)
            expected = 2 if needs_window else 0
            ok = result.returncode == expected and (not needs_window or "needs the window" in result.stderr)
            print(f"{'ok  ' if ok else 'FAIL'} exit {result.returncode}: {original}")
            if not ok:
                failures.append(original)
                print(result.stdout[-2000:], result.stderr[-2000:], sep="\n")
        default = os.path.join(home, ".local", "share", "zorvane")
        if os.path.exists(default):
            failures.append(f"the default data directory {default} was made")
        for entry in os.listdir(temporary):
            if entry.startswith("zorvane-new-game-"):
                failures.append(f"a --new-game data directory was left behind: {entry}")
        written = sorted(os.listdir(work))
        for expected_file in ("report.json", "report.html"):
            if expected_file not in written:
                failures.append(f"no {expected_file} was written (the examples wrote {written})")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
