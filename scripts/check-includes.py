#!/usr/bin/env python3
"""Checks that the includes of src/ run one way.

The folders of src/ form layers: app above the views (shell, settings), the views above the
views' own widgets (widgets), those above the desktop services (desktop), those above playback,
playback above stations, engine and online, those above platform and platform above core. A file
may include headers of its own folder and of folders below it; folders of one layer may include
each other only along the edges listed in SIBLING_EDGES. Quoted and angle-bracket includes are
both read: below the widgets' layer no file includes a header of Qt Widgets.
Prints every include that breaks this, naming the file and the include, and exits with 1.

Usage: check-includes.py [SRC_DIR] [QT_WIDGETS_INCLUDE_DIR]
  SRC_DIR defaults to src/ beside this script's folder; the Qt Widgets headers are looked for in
  the given folder, else in the usual places of a Qt 6 installation.
"""

import glob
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
    "widgets": 5,
    "shell": 6,
    "settings": 6,
    "app": 7,
    "": 8,  # src/main.cpp
}
# The only includes allowed between folders of one layer, as (from, to).
SIBLING_EDGES = {
    ("stations", "online"),  # the list update downloads from the vendor web server
    ("stations", "engine"),  # a list keeps only addresses the engine would open
}
# The lowest layer that may use Qt Widgets.
WIDGETS_LAYER = LAYERS["widgets"]
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]', re.MULTILINE)


def folder_of(path):
    head, _ = os.path.split(path)
    return head.split("/", 1)[0] if head else ""


def sources(src):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(root, name)
                yield os.path.relpath(full, src).replace(os.sep, "/"), full


def widgets_headers(given):
    """The names of Qt Widgets' headers ("QWidget", "qwidget.h")."""
    folders = [given] if given else glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob(
        "/usr/include/qt6/QtWidgets")
    for folder in folders:
        if os.path.isdir(folder):
            return set(os.listdir(folder))
    sys.exit("check-includes: no Qt Widgets headers found; pass their folder")


def is_widgets_header(name, widgets):
    if name.startswith("QtWidgets/") or name == "QtWidgets":
        return True
    return name in widgets


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(here), "src")
    widgets = widgets_headers(sys.argv[2] if len(sys.argv) > 2 else None)
    problems = []
    for rel, full in sources(src):
        mine = folder_of(rel)
        if mine not in LAYERS:
            problems.append(f'src/{rel}: folder "{mine}" has no layer')
            continue
        with open(full, encoding="utf-8") as f:
            text = f.read()
        for bracket, included in INCLUDE.findall(text):
            if bracket == "<":
                if LAYERS[mine] < WIDGETS_LAYER and is_widgets_header(included, widgets):
                    problems.append(f"src/{rel}: includes <{included}>: Qt Widgets below the views")
                continue
            if not os.path.exists(os.path.join(src, included)):
                continue  # generated or beside the file (moc, resources)
            theirs = folder_of(included)
            if theirs not in LAYERS:
                problems.append(f'src/{rel}: includes "{included}": folder "{theirs}" has no layer')
            elif mine == theirs:
                continue
            elif LAYERS[theirs] > LAYERS[mine]:
                problems.append(f'src/{rel}: includes "{included}": {theirs} lies above {mine or "src"}')
            elif LAYERS[theirs] == LAYERS[mine] and (mine, theirs) not in SIBLING_EDGES:
                problems.append(f'src/{rel}: includes "{included}": {mine} may not include {theirs}')
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run the wrong way")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
