#!/usr/bin/env python3
"""Fails on any include that reaches a folder the layer table (src/layers.txt) does not allow.

Usage: check_layers.py [SRC_DIR]   (default: the checkout's src/)
Prints one line per forbidden include and exits 1; prints a summary and exits 0 when every include
looks only down.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z_][A-Za-z0-9_]*)/')


def read_table(path):
    """The layers in order, each with the set of folders it may include besides itself."""
    layers = []
    uses = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, sep, rest = line.partition(":")
        name = name.strip()
        if not sep or not re.fullmatch(r"[a-z]+", name) or name in uses:
            raise SystemExit(f"{path}:{number}: expected a new 'folder: folders it uses' line")
        uses[name] = set(rest.split())
        layers.append(name)
    return layers, uses


def table_errors(layers, uses):
    """A layer may use only layers listed before it, and everything those use (the build links them)."""
    errors = []
    for index, name in enumerate(layers):
        below = set(layers[:index])
        for used in sorted(uses[name] - below):
            errors.append(f"layers.txt: {name} uses {used}, which is not listed before it")
        for used in sorted(uses[name] & below):
            for missing in sorted(uses[used] - uses[name]):
                errors.append(f"layers.txt: {name} uses {used} but not {missing}, which {used} uses")
    return errors


def include_errors(src, layers, uses):
    errors = []
    known = set(layers)
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in known:
            errors.append(f"{path.relative_to(src)}: folder '{layer}' is not in layers.txt")
            continue
        allowed = uses[layer] | {layer}
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in known and match.group(1) not in allowed:
                errors.append(f"{path.relative_to(src)}:{number}: {layer} may not include {match.group(1)}/ "
                              f"({line.strip()})")
    return errors


def main(argv):
    src = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    layers, uses = read_table(src / "layers.txt")
    errors = table_errors(layers, uses) + include_errors(src, layers, uses)
    for error in errors:
        print(error)
    if errors:
        print(f"check_layers: {len(errors)} forbidden include(s)")
        return 1
    print(f"check_layers: {len(layers)} layers, every include looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
