#!/usr/bin/python3
"""Writes src/startup_order.txt: the executable's own functions that run from its start until it
sits idle with both windows shown, for the linker to lay side by side (see src/CMakeLists.txt).

The start runs a few hundred of the executable's functions, scattered over its whole code; the
kernel maps a file's pages around every page touched, so a scattered start keeps nearly all of
the executable's code resident. Laid together, the start touches a quarter of it.

The player runs once under valgrind's callgrind (which lists every function that ran), on its own
Xvfb display with a private session bus (so that the desktop services' start is counted too) and
a fresh HOME, from a copy of the runnable tree, for --seconds; then it is asked to quit. Run it
again after large changes to what the start does: a stale list only costs memory, never
correctness.

Usage: bench/startup_order.py [--dist build/dist] [--seconds 20] [--out src/startup_order.txt]
Needs valgrind, Xvfb and dbus-daemon (scripts/install-bench-deps.sh installs them).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_players import SessionBus, Xvfb, player_env, stop  # noqa: E402


def twin(match):
    """The other of a constructor's or destructor's two names: 1 for 2, 2 for 1."""
    return "2" if match.group(0) == "1" else "1"


def executable_functions(callgrind_out, exe_name):
    """The mangled names of the functions of the executable that ran, in the order the profile
    lists them. Constructors and destructors are listed under both of their names (complete and
    base object), since the profile names whichever of the two aliases it met first."""
    objects, functions, current, names, seen = {}, {}, None, [], set()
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
        if m.group(1) or os.path.basename(current or "") != exe_name or name.startswith("0x"):
            continue
        for alias in (name, re.sub(r"(?<=[CD])[12](?=E)", twin, name, count=1)):
            if alias not in seen:
                seen.add(alias)
                names.append(alias)
    return names


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dist", default=os.path.join(here, "..", "build", "dist"))
    ap.add_argument("--seconds", type=float, default=20.0)
    ap.add_argument("--out", default=os.path.join(here, "..", "src", "startup_order.txt"))
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="startup-order-") as work:
        tree = os.path.join(work, "dist")
        shutil.copytree(os.path.abspath(args.dist), tree, symlinks=True)
        home = os.path.join(work, "home")
        os.makedirs(home)
        profile = os.path.join(work, "callgrind.out")
        bus = SessionBus(work)
        try:
            with Xvfb(work) as x:
                env = player_env(x.display, home, "unix:" + os.path.join(home, "no-sound"),
                                 bus.address)
                proc = subprocess.Popen(
                    ["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" +
                     profile, os.path.join(tree, "quenvox")],
                    env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=open(os.path.join(work, "valgrind.log"), "wb"))
                try:
                    proc.wait(args.seconds)
                    sys.exit("the player ended before it was asked to (see valgrind's log)")
                except subprocess.TimeoutExpired:
                    os.kill(proc.pid, signal.SIGINT)  # the player quits as on the desktop's request
                    try:
                        proc.wait(60)
                    except subprocess.TimeoutExpired:
                        stop(proc)
        finally:
            bus.close()
        names = executable_functions(profile, "quenvox")
    if not names:
        sys.exit("the profile lists none of the executable's functions")
    with open(args.out, "w", encoding="ascii") as f:
        f.write("".join(n + "\n" for n in names))
    print("%d functions written to %s" % (len(names), args.out))


if __name__ == "__main__":
    main()
