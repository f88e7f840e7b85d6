#!/usr/bin/python3
"""Start time and idle memory of the real player with a user's own stations file
(data/myradio.ini) of 5,000 stations against none.

Each round starts the player from a fresh copy of the runnable tree on a private Xvfb display:
the start time is from the launch until both windows are shown (the lists are filled before
they are); the idle memory is the player's resident memory (VmRSS) after it has sat idle for
--idle seconds. Rounds of the two cases alternate, so that a busy machine weighs on both alike;
the median and the spread of each case are printed, and the difference of the medians.
`--baseline DIR` adds a third case: another build's runnable tree without own stations (the
program before own stations, say).

Usage: own_stations_start.py [--dist build/dist] [--rounds 7] [--stations 5000] [--idle 3]
                             [--baseline DIR]
Only Debian's /usr/bin/python3 (with python3-xlib) is needed. No network: the lists are local
files, and nothing plays. Every process started here is ended here.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, Program, wait_until  # noqa: E402

CONFIG = """[Main]
SoftName=Quenvox
ico=0
"""


def own_stations(count):
    """An own stations file as the player writes it: GBK, CR LF, 50 stations a category."""
    lines = ["[收藏]"] + [f"收藏电台 {i}=http://127.0.0.1:9/fav/{i}" for i in range(10)]
    for i in range(count):
        if i % 50 == 0:
            lines.append(f"[我的分类 {i // 50:03d}]")
        lines.append(f"我的电台频道 {i}=http://stream.example.cn/live/{i}.m3u8")
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_start(desktop, dist, own_bytes, idle):
    """(seconds to both windows, idle RSS in kB) of one start."""
    program = Program(desktop, dist, CONFIG)
    if own_bytes is not None:
        with open(os.path.join(program.dir, "data", "myradio.ini"), "wb") as f:
            f.write(own_bytes)
    try:
        began = time.monotonic()
        program.start()
        shown = wait_until(
            lambda: desktop.windows_named("Quenvox", visible_only=True)
            and desktop.windows_named("播放列表...", visible_only=True),
            timeout=30, interval=0.005)
        if not shown:
            sys.exit("the windows were not shown")
        seconds = time.monotonic() - began
        time.sleep(idle)
        if program.proc.poll() is not None:
            sys.exit("the player ended")
        return seconds, rss_kb(program.proc.pid)
    finally:
        program.stop()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dist", default="build/dist")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--stations", type=int, default=5000)
    ap.add_argument("--idle", type=float, default=3)
    ap.add_argument("--baseline", help="another build's runnable tree, started without own stations")
    args = ap.parse_args()
    cases = [("none", os.path.abspath(args.dist), None),
             (f"{args.stations} own", os.path.abspath(args.dist), own_stations(args.stations))]
    if args.baseline:
        cases.append(("baseline", os.path.abspath(args.baseline), None))
    results = {name: [] for name, _, _ in cases}
    with Desktop(tray=False) as desktop:
        one_start(desktop, cases[0][1], None, 0)  # warms the file cache; not counted
        for _ in range(args.rounds):
            for name, dist, own in cases:
                results[name].append(one_start(desktop, dist, own, args.idle))
    print("case             start_ms (median, min-max)   idle_rss_MB (median, min-max)")
    medians = {}
    for name, runs in results.items():
        ms = [s * 1000 for s, _ in runs]
        mb = [kb / 1024 for _, kb in runs]
        medians[name] = (statistics.median(ms), statistics.median(mb))
        print(f"{name:<16} {medians[name][0]:7.0f} ({min(ms):.0f}-{max(ms):.0f})"
              f"          {medians[name][1]:6.1f} ({min(mb):.1f}-{max(mb):.1f})")
    own = medians[cases[1][0]]
    base = medians["none"]
    print(f"own stations against none: start {own[0] - base[0]:+.0f} ms, "
          f"idle RSS {own[1] - base[1]:+.1f} MB")


if __name__ == "__main__":
    main()
