#!/usr/bin/python3
"""A long run of the real player: it plays for MINUTES, changing station every CHANGE seconds
between a live MP3 stream whose ICY title changes every 10 s and a live HLS station, both served on
127.0.0.1 by the tests' loopback server; the desktop's player controls (MPRIS Next) change the
station, as media keys do. Every minute it prints the player's resident memory (VmRSS), threads,
open file descriptors and CPU time so far; at the end, the growth of each from the first sample
after warm-up (minute 2) to the last, and the goals: RSS grows less than 5 MB, no thread and no
descriptor is left behind.

Usage: long_play.py [--dist build/dist] [--minutes 60] [--change 30] [--warmup 2] [--pair mp3-hls]
                    [--strict]
Runs on a private Xvfb display and session bus, with null audio and video outputs. Only Debian's
/usr/bin/python3 (with python3-xlib) is needed. Every process started here is ended here.
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, LoopbackStreams, Program, SessionBus, wait_until  # noqa: E402

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=0
hide=1
vol=50
memory=60000
mem=60000
"""
STATIONS = {
    "MP3": "/stream.mp3?title=Alpha&title=Beta&titleevery=10",
    "HLS": "/hls-live/index.m3u8",
}
# Two stations of one kind differ by a query the server ignores.
PAIRS = {
    "mp3-hls": [("MP3", STATIONS["MP3"]), ("HLS", STATIONS["HLS"])],
    "mp3-mp3": [("MP3", STATIONS["MP3"]), ("MP3 2", STATIONS["MP3"] + "&second=1")],
    "hls-hls": [("HLS", STATIONS["HLS"]), ("HLS 2", STATIONS["HLS"] + "?second=1")],
}
MAX_GROWTH_MB = 5.0  # from the end of the warm-up to the last minute
MPRIS = ["--dest=org.mpris.MediaPlayer2.quenvox", "/org/mpris/MediaPlayer2"]


class Test:
    """What Program.windows expects of a test case."""

    @staticmethod
    def assertTrue(value, message=""):
        if not value:
            sys.exit(message)


def sample(pid):
    """RSS (kB), threads, descriptors and CPU seconds of a process."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu = (int(stat[11]) + int(stat[12])) / ticks  # utime, stime
    return {"rss_kb": int(fields["VmRSS"][0]), "threads": int(fields["Threads"][0]),
            "fds": len(os.listdir(f"/proc/{pid}/fd")), "cpu_s": cpu}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dist", default="build/dist")
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--change", type=float, default=30, help="seconds between station changes")
    ap.add_argument("--warmup", type=float, default=2, help="minutes before the growth is counted")
    ap.add_argument("--pair", choices=sorted(PAIRS), default="mp3-hls",
                    help="the two kinds of station the run changes between")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    args = ap.parse_args()

    with LoopbackStreams(lifetime=args.minutes * 60 + 120) as streams, SessionBus() as bus, \
            Desktop(tray=False) as desktop:
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        program = Program(desktop, os.path.abspath(args.dist), CONFIG)
        program.write_radio_list([(name, streams.url(path)) for name, path in PAIRS[args.pair]])
        program.start()
        try:
            _, lists = program.windows(Test)
            program.play_first_station(lists)
            Test.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  " + PAIRS[args.pair][0][0]), 30),
                            "the first station did not start")
            pid = program.proc.pid
            start = time.monotonic()
            next_change = start + args.change
            next_sample = start
            rows = []
            changes = 0
            print("minute  rss_MB  threads  fds  cpu_s  changes", flush=True)
            while True:
                now = time.monotonic()
                if now >= next_sample:
                    row = dict(sample(pid), minute=(now - start) / 60, changes=changes)
                    rows.append(row)
                    print("%6.1f  %6.1f  %7d  %3d  %5.1f  %7d" % (
                        row["minute"], row["rss_kb"] / 1024, row["threads"], row["fds"],
                        row["cpu_s"], changes), flush=True)
                    next_sample += 60
                if now - start >= args.minutes * 60:
                    break
                if now >= next_change:
                    subprocess.run(["dbus-send", "--session", "--type=method_call", *MPRIS,
                                    "org.mpris.MediaPlayer2.Player.Next"],
                                   env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address),
                                   timeout=10, check=False)
                    changes += 1
                    next_change += args.change
                time.sleep(max(0.0, min(next_change, next_sample) - time.monotonic()))
            if program.proc.poll() is not None:
                sys.exit("the player ended during the run")
            if changes < 2 or not any(what == "status" and "正在播放" in text and PAIRS[args.pair][1][0] in text
                                      for what, text in program.trace()):
                sys.exit("the stations did not change")
            base = next((r for r in rows if r["minute"] >= args.warmup), rows[0])
            last = rows[-1]
            span = (last["minute"] - base["minute"]) or 1
            growth = (last["rss_kb"] - base["rss_kb"]) / 1024
            for label, r in (("start", rows[0]), ("after warm-up", base), ("end", last)):
                print("%-13s minute %5.1f: RSS %6.1f MB, threads %d, descriptors %d" % (
                    label, r["minute"], r["rss_kb"] / 1024, r["threads"], r["fds"]))
            print("from minute %.1f to %.1f: RSS %+.1f MB, threads %+d, descriptors %+d; "
                  "CPU %.2f %% of one core; %d station changes" % (
                      base["minute"], last["minute"], growth,
                      last["threads"] - base["threads"], last["fds"] - base["fds"],
                      100 * (last["cpu_s"] - base["cpu_s"]) / (span * 60), changes))
            goals = {"RSS growth under %.0f MB" % MAX_GROWTH_MB: growth < MAX_GROWTH_MB,
                     "no thread leaked": last["threads"] <= base["threads"],
                     "no descriptor leaked": last["fds"] <= base["fds"]}
            for goal, ok in goals.items():
                print("  goal %-30s %s" % (goal, "met" if ok else "MISSED"), flush=True)
            if args.strict and not all(goals.values()):
                sys.exit(1)
        finally:
            program.stop()


if __name__ == "__main__":
    main()
