#!/usr/bin/python3
"""Re-buffering of a live HLS station over a network pause: the real player plays the loopback
server's live HLS station (127.0.0.1) for MINUTES; after PAUSE_AT seconds every request for the
station (its playlist and segments) is held for 2 s during 2 s, one network pause of 2-4 s as the
player sees it. Prints how often the player went into buffering after it first played (its
status line "正在缓冲" each time it starts anew), to be compared between builds.

Usage: hls_stall.py [--dist build/dist] [--minutes 5] [--pause-at 60]
Runs on a private Xvfb display and session bus, with null audio and video outputs.
"""

import argparse
import os
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, LoopbackStreams, Program, SessionBus, wait_until  # noqa: E402
from long_play import CONFIG, Test  # noqa: E402

STATION = "/hls-live/index.m3u8"
PAUSE_SECONDS = 2.0


def station_paths(streams):
    """The live playlist and every segment it can name (the VOD playlist lists them all)."""
    with urllib.request.urlopen(streams.url("/hls/index.m3u8"), timeout=5) as answer:
        lines = answer.read().decode().splitlines()
    return [STATION] + ["/hls-live/" + line.strip() for line in lines
                        if line.strip() and not line.startswith("#")]


def buffering_starts(trace):
    """How many times the status line went into buffering after the station first played."""
    count, playing, buffering = 0, False, False
    for what, text in trace:
        if what != "status":
            continue
        if "正在播放" in text:
            playing, buffering = True, False
        elif "缓冲" in text and playing and not buffering:
            count, buffering = count + 1, True
    return count


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dist", default="build/dist")
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--pause-at", type=float, default=60, help="s of play before the pause")
    args = ap.parse_args()

    with LoopbackStreams(lifetime=args.minutes * 60 + 120) as streams, SessionBus() as bus, \
            Desktop(tray=False) as desktop:
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        program = Program(desktop, os.path.abspath(args.dist), CONFIG)
        program.write_radio_list([("HLS", streams.url(STATION))])
        program.start()
        try:
            _, lists = program.windows(Test)
            program.play_first_station(lists)
            Test.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  HLS"), 30),
                            "the station did not start")
            start = time.monotonic()
            time.sleep(args.pause_at)
            paths = station_paths(streams)
            for path in paths:
                streams.control(path, "delay:%g" % PAUSE_SECONDS)
            time.sleep(PAUSE_SECONDS)
            for path in paths:
                streams.control(path, "clear")
            time.sleep(max(0.0, args.minutes * 60 - (time.monotonic() - start)))
            if program.proc.poll() is not None:
                sys.exit("the player ended during the run")
            trace = program.trace()
            last = [text for what, text in trace if what == "status"][-1:]
            print("%.1f min of live HLS, one network pause of %.0f s at %.0f s: %d re-buffering "
                  "events; playing at the end: %s" % (
                      args.minutes, PAUSE_SECONDS, args.pause_at, buffering_starts(trace),
                      "yes" if last and "正在播放" in last[0] else "no"), flush=True)
        finally:
            program.stop()


if __name__ == "__main__":
    main()
