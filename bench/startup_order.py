#!/usr/bin/python3
"""Writes src/startup_order.txt: the executable's own functions that run from its start until it
sits idle with both windows shown, then those that run when the first station plays, for the
linker to lay side by side in that order (see src/CMakeLists.txt).

The start runs a few hundred of the executable's functions, scattered over its whole code; the
kernel maps a file's pages around every page touched, so a scattered start keeps nearly all of
the executable's code resident. Laid together, the start touches a third of it, and the first
station's code, laid next, comes in a few pages at once instead of a page fault for each piece.

The player runs twice under valgrind's callgrind (which lists every function that ran), each time
on its own Xvfb display with a private session bus (the desktop services' start counts) and sound
server, a fresh HOME and a copy of the runnable tree: once with the shipped lists until it sits
idle, once with a list of one loopback MP3 station that it is made to play by a double click;
then it is asked to quit. Run it again after large changes to what the start or the first play
does: a stale list only costs memory, never correctness.

Usage: bench/startup_order.py [--dist build/dist] [--seconds 20] [--out src/startup_order.txt]
Needs valgrind, Xvfb, dbus-daemon and PulseAudio (scripts/install-bench-deps.sh installs them).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_players import (LIST_TITLE, MapWatcher, Pointer, Quenvox, SessionBus,  # noqa: E402
                             SoundServer, StreamServer, Xvfb, player_env, stop)


def twin(match):
    """The other of a constructor's or destructor's two names: 1 for 2, 2 for 1."""
    return "2" if match.group(0) == "1" else "1"


def executable_functions(callgrind_out, exe_name):
    """The set of mangled names of the executable's functions that ran. Constructors and
    destructors are in it under both of their names (complete and base object), since the profile
    names whichever of the two aliases it met first."""
    objects, functions, current, names = {}, {}, None, set()
    for line in open(callgrind_out, encoding="utf-8", errors="replace"):
        m = re.match(r"^(c?)ob=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if m:
            if m.group(3):
                objects[m.group(2)] = m.group(3)
            if not m.group(1):
                current = objects.get(m.group(2), "")
            continue
        m = re.match(r"^(c?)fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not m:
            continue
        if m.group(3):
            functions[m.group(2)] = m.group(3)
        name = functions.get(m.group(2), "")
        # Addresses without a symbol, and valgrind's own "(below main)", are no names to order.
        if m.group(1) or os.path.basename(current or "") != exe_name or name.startswith(
                ("0x", "(")):
            continue
        names.update((name, re.sub(r"(?<=[CD])[12](?=E)", twin, name, count=1)))
    return names


def profile_run(ctx, work, name, play_url, seconds):
    """One run of the player under callgrind; returns the set of the executable's functions that
    ran. With play_url, the station list holds that one station and a double click starts it once
    the station list window shows; the run then goes on for `seconds`."""
    run_dir = os.path.join(work, name)
    tree = os.path.join(run_dir, "dist")
    shutil.copytree(ctx.dist, tree, symlinks=True)
    home = os.path.join(run_dir, "home")
    os.makedirs(home)
    if play_url:
        with open(os.path.join(tree, "data", "radio.ini"), "wb") as f:
            f.write(("[Bench]\r\nStation 0=%s\r\n" % play_url).encode("gbk"))
    profile = os.path.join(run_dir, "callgrind.out")
    env = player_env(ctx.display, home, ctx.sound.address, ctx.bus.address)
    ctx.watcher.drain()
    proc = subprocess.Popen(
        ["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile,
         os.path.join(tree, "quenvox")],
        env=env, cwd=run_dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(run_dir, "valgrind.log"), "wb"))
    try:
        if play_url:
            list_window = wait_list_window(ctx.watcher, proc)
            time.sleep(3)  # the window's first paint, slow under valgrind
            ctx.pointer.move(list_window, *Quenvox.station_point(0))
            time.sleep(0.5)
            ctx.pointer.double_click()
        proc.wait(seconds)
        sys.exit("the player ended before it was asked to (see %s)" % run_dir)
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGINT)  # the player quits as on the desktop's request
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            pass  # ended below; its profile is then missing
    finally:
        stop(proc)
    return executable_functions(profile, "quenvox")


def wait_list_window(watcher, proc, timeout=120.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            sys.exit("the player ended before its station list window showed")
        for _, window, info in watcher.poll(0.5):
            if info["title"] == LIST_TITLE:
                return window
    sys.exit("the station list window did not show")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dist", default=os.path.join(here, "..", "build", "dist"))
    ap.add_argument("--seconds", type=float, default=20.0)
    ap.add_argument("--out", default=os.path.join(here, "..", "src", "startup_order.txt"))
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="startup-order-") as work:
        ctx = argparse.Namespace(dist=os.path.abspath(args.dist))
        with SoundServer(work) as ctx.sound, Xvfb(work) as x:
            ctx.display = x.display
            ctx.bus = SessionBus(work)
            streams = StreamServer(work)
            ctx.watcher = MapWatcher(x.display)
            ctx.pointer = Pointer(ctx.watcher)
            try:
                start = profile_run(ctx, work, "start", None, args.seconds)
                play = profile_run(ctx, work, "play", streams.mp3("order"), args.seconds)
            finally:
                ctx.watcher.close()
                streams.close()
                ctx.bus.close()
    # Each group sorted: only which functions lie together matters, and a list written again
    # then differs only where the code did.
    names = sorted(start) + sorted(play - start)
    if not start or not play - start:
        sys.exit("the profiles list none of the executable's functions, or none of the first play")
    with open(args.out, "w", encoding="ascii") as f:
        f.write("".join(n + "\n" for n in names))
    print("%d functions of the start and %d of the first play written to %s" %
          (len(start), len(names) - len(start), args.out))


if __name__ == "__main__":
    main()
