#!/usr/bin/env python3
"""Checks that the includes of src/ run one way.

The folders of src/ form layers: app above the views (shell, settings), the views above the
dialogs, the dialogs above desktop, desktop above playback, playback above stations, engine and
online, those above platform and platform above core. A file may include headers of its own
folder and of folders below it; folders of one layer may include each other as long as no two of
them do so both ways (directly or round a loop).
Prints every include that breaks this, naming the file and the include, and exits with 1.

Usage: check-includes.py [SRC_DIR]   (default: src/ beside this script's folder)
"""

import os
import re
import sys

LAYERS = {
    "core": 0,
    "platform": 1,
    "engine": 2,
    "stations": 2,
    "online": 2,
    "playback": 3,
    "desktop": 4,
    "dialogs": 5,
    "shell": 6,
    "settings": 6,
    "app": 7,
    "": 8,  # src/main.cpp
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    head, _ = os.path.split(path)
    return head.split("/", 1)[0] if head else ""


def sources(src):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(root, name)
                yield os.path.relpath(full, src).replace(os.sep, "/"), full


def find_cycles(edges):
    """The folders that reach themselves again, each cycle once, as lists of folders."""
    cycles, seen = [], set()

    def walk(start, node, trail):
        for nxt in sorted(edges.get(node, ())):
            if nxt == start:
                key = frozenset(trail)
                if key not in seen:
                    seen.add(key)
                    cycles.append(trail + [start])
            elif nxt not in trail and nxt > start:
                walk(start, nxt, trail + [nxt])

    for start in sorted(edges):
        walk(start, start, [start])
    return cycles


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(here), "src")
    problems = []
    edges = {}  # folder -> {folder: first "file: include" seen}
    for rel, full in sources(src):
        mine = folder_of(rel)
        with open(full, encoding="utf-8") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            theirs = folder_of(included)
            if not os.path.exists(os.path.join(src, included)):
                continue  # generated or beside the file (moc, resources)
            for folder in (mine, theirs):
                if folder not in LAYERS:
                    problems.append(f'src/{rel}: includes "{included}": folder "{folder}" has no layer')
            if mine not in LAYERS or theirs not in LAYERS or mine == theirs:
                continue
            if LAYERS[theirs] > LAYERS[mine]:
                problems.append(f'src/{rel}: includes "{included}": {theirs} lies above {mine or "src"}')
            edges.setdefault(mine, {}).setdefault(theirs, f'src/{rel}: "{included}"')
    # A loop through folders of different layers holds an upward include, reported above.
    same_layer = {a: {b for b in bs if LAYERS[a] == LAYERS[b]} for a, bs in edges.items()}
    for cycle in find_cycles(same_layer):
        steps = [edges[a][b] for a, b in zip(cycle, cycle[1:])]
        problems.append("folders include each other: " + " -> ".join(cycle) + " (" + "; ".join(steps) + ")")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run the wrong way")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
