#!/usr/bin/python3
"""Compares Quenvox with two general audio players from Debian (Audacious and Qmmp) and with a
bare libmpv client, on a private X display:

  * start time: from exec to "all its top-level windows mapped" (Quenvox: the main window, titled
    by SoftName in config.ini, and the station list window "播放列表..."; Audacious and Qmmp:
    their main window), seen as MapNotify events on the root window;
  * idle memory: VmRSS (/proc/PID/status) and Pss (/proc/PID/smaps_rollup) 3 s after mapping;
  * CPU while playing: the run time of all threads (/proc/PID/task/*/schedstat, ns; utime+stime
    in clock ticks is shown too) over 30 s of a local MP3, Quenvox against a bare libmpv client
    with ao=null, vo=null. Both play at once and are measured over the same 30 s, so that both
    see the same machine; the goal is judged on the median of the rounds' ratios.

PSS divides shared pages among all processes mapping them, so it falls when other programs using
the same libraries (e.g. other Qt 6 programs or tests) run at the same time: RSS is the steadier
figure. Start times follow the machine's load; alternation keeps the comparison fair, not the
absolute numbers steady.

Runs alternate between the players so that all of them see the same machine load. Every run has
a fresh HOME; Quenvox runs from a fresh copy of its runnable tree. Nothing is sent to the network;
no window manager runs. Every process started here is ended here, by its PID.

Usage: compare_players.py [--dist build/dist] [--rounds 15] [--cpu-rounds 7] [--skip-start]
                          [--skip-cpu] [--json FILE] [--strict]
Only Debian's /usr/bin/python3 (with python3-xlib) is needed; missing Debian packages are
installed with apt-get (through sudo when not root).
"""

import argparse
import json
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# Debian packages and a file each installs, to tell whether it is there without asking dpkg.
PACKAGES = {
    "audacious": "/usr/bin/audacious",
    "qmmp": "/usr/bin/qmmp",
    "xvfb": "/usr/bin/Xvfb",
    "xdotool": "/usr/bin/xdotool",
    "x11-utils": "/usr/bin/xwininfo",
    "ffmpeg": "/usr/bin/ffmpeg",
    "procps": "/usr/bin/ps",
    "python3-xlib": "/usr/lib/python3/dist-packages/Xlib/__init__.py",
    "libmpv-dev": "/usr/include/mpv/client.h",
    "pkg-config": "/usr/bin/pkg-config",
    "gcc": "/usr/bin/gcc",
}

START_TIMEOUT = 30.0  # s for a player's windows to appear
IDLE_SETTLE = 3.0  # s between mapping and the memory reading
PLAY_SECONDS = 30.0  # s of playback over which CPU time is taken
LIST_TITLE = "播放列表..."
MP3_NAME = "tone.mp3"


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# Set-up


def ensure_packages():
    missing = [p for p, f in PACKAGES.items() if not os.path.exists(f)]
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    log("installing:", " ".join(missing))
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + missing, check=True, env=env)


def stop(proc, grace=5.0):
    """Ends one process that we started, by its PID: SIGTERM, then SIGKILL."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, signal.SIGTERM)
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        pass


class Xvfb:
    """Xvfb on a display number of its own choosing (-displayfd), local connections only."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.proc = None

    def __enter__(self):
        rfd, wfd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(wfd,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.workdir, "xvfb.log"), "wb"))
        os.close(wfd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            r, _, _ = select.select([rfd], [], [], 0.5)
            if r:
                chunk = os.read(rfd, 64)
                if not chunk:
                    break
                number += chunk
        os.close(rfd)
        if not number.strip().isdigit():
            stop(self.proc)
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        stop(self.proc)


def player_env(display, home):
    """The environment of one run: fresh HOME and XDG folders, no session bus, no sound server."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "DBUS_", "QT_", "GTK_", "WAYLAND", "PULSE", "QUENVOX_"))}
    runtime = os.path.join(home, ".runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update(
        DISPLAY=display,
        HOME=home,
        XDG_RUNTIME_DIR=runtime,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        # No session bus for anybody: an unreachable address, so that no program autolaunches one
        # (or, through one, accessibility or settings services).
        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-session-bus"),
        PULSE_SERVER="unix:" + os.path.join(home, "no-pulse-server"),
        LANG="C.UTF-8",
        LC_ALL="C.UTF-8",
    )
    return env


# ---------------------------------------------------------------------------------------------
# Watching the X display


class MapWatcher:
    """Sees every top-level window mapped on the display (SubstructureNotify on the root; without
    a window manager top-level windows are the root's children)."""

    def __init__(self, display_name):
        from Xlib import X, display as xdisplay

        self.X = X
        self.d = xdisplay.Display(display_name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        self.atom_pid = self.d.intern_atom("_NET_WM_PID")
        self.atom_name = self.d.intern_atom("_NET_WM_NAME")
        self.atom_utf8 = self.d.intern_atom("UTF8_STRING")

    def close(self):
        self.d.close()

    def drain(self):
        self.poll(0)

    def poll(self, timeout):
        """Waits up to timeout s for events; returns the top-level maps seen, each as
        (time, window, info), time taken when the event was read off the socket."""
        maps = []
        if not self.d.pending_events():
            r, _, _ = select.select([self.d], [], [], timeout)
            if not r:
                return maps
        now = time.perf_counter()
        while self.d.pending_events():
            ev = self.d.next_event()
            if ev.type == self.X.MapNotify and ev.event == self.root and not ev.override:
                maps.append((now, ev.window))
        return [(t, w, self.info(w)) for t, w in maps]

    def info(self, window):
        from Xlib import error

        out = {"id": window.id, "pid": None, "title": "", "class": ("", "")}
        try:
            p = window.get_full_property(self.atom_pid, 0)  # CARDINAL
            if p and len(p.value):
                out["pid"] = int(p.value[0])
            n = window.get_full_property(self.atom_name, self.atom_utf8)
            if n and n.value:
                v = n.value
                out["title"] = v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)
            else:
                v = window.get_wm_name()
                out["title"] = v.decode("latin-1") if isinstance(v, bytes) else (v or "")
            c = window.get_wm_class()
            if c:
                out["class"] = tuple(c)
            g = window.get_geometry()
            out["size"] = (g.width, g.height)
        except (error.BadWindow, error.BadDrawable, error.BadMatch):
            pass
        return out


# ---------------------------------------------------------------------------------------------
# The players


def read_soft_name(dist):
    try:
        with open(os.path.join(dist, "config.ini"), "rb") as f:
            text = f.read().decode("gbk", "replace")
    except OSError:
        return "Quenvox"
    section = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].strip().lower()
        elif section == "main" and "=" in line:
            key, value = line.split("=", 1)
            if key.strip().lower() == "softname" and value.strip():
                return value.strip()
    return "Quenvox"


class Player:
    name = ""
    windows = []  # one predicate over a window's info for each window that must be mapped

    def prepare(self, home, run_dir):
        """Lays out what the run needs; returns (argv, extra environment)."""
        raise NotImplementedError


class Quenvox(Player):
    name = "quenvox"

    def __init__(self, dist):
        self.dist = os.path.abspath(dist)
        self.soft_name = read_soft_name(self.dist)
        self.windows = [lambda i: i["title"] == self.soft_name,
                        lambda i: i["title"] == LIST_TITLE]

    def prepare(self, home, run_dir, trace=None):
        tree = os.path.join(run_dir, "dist")
        shutil.copytree(self.dist, tree, symlinks=True)
        extra = {"QUENVOX_AUDIO_OUTPUT": "null"}
        if trace:
            extra["QUENVOX_TRACE"] = trace
        return [os.path.join(tree, "quenvox")], extra


class Audacious(Player):
    """Debian's default interface (GTK). Audacious has no null output: the file writer stands in
    (it opens no sound device and writes only while playing, which these runs never do)."""

    name = "audacious"
    windows = [lambda i: i["class"][1] == "Audacious" and i["title"].startswith("Audacious")]

    def __init__(self):
        self.seed = None

    def make_seed(self, xdisplay, watcher, workdir):
        """One start in a throwaway HOME writes the plugin registry (a one-time scan of every
        plugin that a normal start does not do); the copy used by every run enables the file
        writer as the output."""
        home = tempfile.mkdtemp(prefix="seed-audacious-", dir=workdir)
        run_once(self, xdisplay, watcher, home, home, settle=1.0)
        registry = os.path.join(home, ".config", "audacious", "plugin-registry")
        if not os.path.exists(registry):
            raise RuntimeError("Audacious wrote no plugin registry")
        with open(registry) as f:
            lines = f.read().split("\n")
        kind = None
        for k, line in enumerate(lines):
            m = re.match(r"^(\w+) (/\S+)$", line)
            if m:
                kind = (m.group(1), os.path.basename(m.group(2)))
            elif line.startswith("enabled ") and kind and kind[0] == "output":
                lines[k] = "enabled " + ("1" if kind[1] == "filewriter.so" else "0")
        self.seed = os.path.join(workdir, "seed-audacious-config")
        os.makedirs(self.seed, exist_ok=True)
        with open(os.path.join(self.seed, "plugin-registry"), "w") as f:
            f.write("\n".join(lines))
        shutil.rmtree(home, ignore_errors=True)

    def prepare(self, home, run_dir):
        conf = os.path.join(home, ".config", "audacious")
        if self.seed:
            shutil.copytree(self.seed, conf)
            with open(os.path.join(conf, "config"), "w") as f:
                f.write("\n[filewriter]\nfile_path=file://%s\n" % run_dir)
        return ["audacious"], {}


class Qmmp(Player):
    """Debian's default (skinned) interface; output: its null plugin."""

    name = "qmmp"
    # The main window is mapped with the class ("qmmp", "qmmp") and renamed ("player", "Qmmp")
    # later; the playlist and equalizer windows have classes of their own.
    windows = [lambda i: i["class"][0] in ("player", "qmmp") and i["class"][1] in ("Qmmp", "qmmp")]

    def __init__(self):
        self.seed = None

    def make_seed(self, xdisplay, watcher, workdir):
        """One start in a throwaway HOME writes the plugin cache (a one-time scan of every plugin);
        every run gets that cache and the null output."""
        home = tempfile.mkdtemp(prefix="seed-qmmp-", dir=workdir)
        run_once(self, xdisplay, watcher, home, home, settle=1.0)
        rc = os.path.join(home, ".qmmp", "qmmprc")
        if not os.path.exists(rc):
            raise RuntimeError("Qmmp wrote no configuration")
        with open(rc) as f:
            text = f.read()
        m = re.search(r"^\[PluginCache\]\n(?:[^\[\n][^\n]*\n?)*", text, re.M)
        self.seed = (m.group(0).rstrip("\n") + "\n" if m else "") + \
            "\n[Output]\ncurrent_plugin=null\n"
        shutil.rmtree(home, ignore_errors=True)

    def prepare(self, home, run_dir):
        if self.seed:
            os.makedirs(os.path.join(home, ".qmmp"))
            with open(os.path.join(home, ".qmmp", "qmmprc"), "w") as f:
                f.write(self.seed)
        return ["qmmp"], {}


# ---------------------------------------------------------------------------------------------
# Memory and CPU figures


def memory_kb(pid):
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                out[key] = int(value.split()[0])
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("Pss", "Pss_Anon", "Pss_File"):
                out[key] = int(value.split()[0])
    return out


CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime+stime of the whole process (all its threads), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # fields[0] is the state (field 3); utime and stime are fields 14 and 15.
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def threads_ns(pid):
    """Run time of each live thread from schedstat, in ns (finer than clock ticks), keyed by
    thread id, with the thread's name; the process's first thread is named "main"."""
    times = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = "main" if tid == str(pid) else f.read().strip()
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                times[tid] = (name, int(f.read().split()[0]))
        except (OSError, ValueError, IndexError):
            pass
    return times


# ---------------------------------------------------------------------------------------------
# One start


class RunError(Exception):
    pass


def launch(player, xdisplay, home, run_dir, log_path, **kw):
    argv, extra = player.prepare(home, run_dir, **kw)
    env = player_env(xdisplay, home)
    env.update(extra)
    out = open(log_path, "wb")
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, cwd=run_dir, stdin=subprocess.DEVNULL, stdout=out,
                            stderr=subprocess.STDOUT)
    out.close()
    return proc, t0


def wait_mapped(player, proc, watcher, t0, timeout=START_TIMEOUT):
    """Waits until every window the player must show is mapped; returns (seconds from exec, the
    maps seen so far)."""
    pending = list(player.windows)
    seen = []
    deadline = time.monotonic() + timeout
    while pending:
        if proc.poll() is not None:
            raise RunError("%s exited with %s before its windows appeared" %
                           (player.name, proc.returncode))
        if time.monotonic() > deadline:
            raise RunError("%s: windows not mapped within %.0f s (saw %s)" %
                           (player.name, timeout, [m[2] for m in seen]))
        for t, w, info in watcher.poll(0.05):
            if info["pid"] not in (None, proc.pid):
                continue
            seen.append((t, w, info))
            for pred in pending:
                if pred(info):
                    pending.remove(pred)
                    break
            if not pending:
                return t - t0, seen
    return None, seen


def run_once(player, xdisplay, watcher, home, run_dir, settle=IDLE_SETTLE):
    watcher.drain()
    proc, t0 = launch(player, xdisplay, home, run_dir, os.path.join(run_dir, player.name + ".log"))
    try:
        start, seen = wait_mapped(player, proc, watcher, t0)
        end = time.perf_counter() + settle
        while time.perf_counter() < end:  # later maps (other windows) are noted, not waited for
            for t, w, info in watcher.poll(max(0.0, min(0.05, end - time.perf_counter()))):
                if info["pid"] in (None, proc.pid):
                    seen.append((t, w, info))
        if proc.poll() is not None:
            raise RunError("%s exited during the idle period" % player.name)
        mem = memory_kb(proc.pid)
    finally:
        stop(proc)
    last_map = max(t for t, _, _ in seen) - t0
    return {"start_s": start, "all_windows_s": last_map, "windows": len(seen), **mem}


# ---------------------------------------------------------------------------------------------
# CPU while playing

BARE_C = r"""
#include <mpv/client.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const double seconds = atof(argv[2]);
  mpv_handle* h = mpv_create();
  if (!h) return 1;
  mpv_set_option_string(h, "ao", "null");
  mpv_set_option_string(h, "vo", "null");
  mpv_set_option_string(h, "ytdl", "no");
  mpv_set_option_string(h, "audio-display", "no");
  if (mpv_initialize(h) < 0) return 1;
  const char* cmd[] = {"loadfile", argv[1], NULL};
  if (mpv_command(h, cmd) < 0) return 1;
  double started = 0, begin = now();
  for (;;) {
    double t = now();
    if (started > 0 && t - started >= seconds) break;
    if (started == 0 && t - begin > 30) return 3;
    mpv_event* e = mpv_wait_event(h, 0.5);
    if (e->event_id == MPV_EVENT_PLAYBACK_RESTART && started == 0) {
      started = now();
      printf("playing\n");
      fflush(stdout);
    } else if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_SHUTDOWN) {
      break;
    }
  }
  mpv_terminate_destroy(h);
  return 0;
}
"""


def build_bare(workdir):
    src = os.path.join(workdir, "bare.c")
    exe = os.path.join(workdir, "bare")
    with open(src, "w") as f:
        f.write(BARE_C)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "mpv"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", exe, src] + flags, check=True)
    return exe


def make_mp3(path):
    subprocess.run(
        ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60",
         "-f", "lavfi", "-i", "sine=frequency=554:sample_rate=44100:duration=60",
         "-filter_complex", "[0:a][1:a]amerge=inputs=2[a]", "-map", "[a]",
         "-ac", "2", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k", path],
        check=True)


def measure_together(pids, seconds):
    """CPU of each process over one and the same window of `seconds`. The run time of threads
    is summed thread by thread: one that starts meanwhile counts from its start, one that ends
    meanwhile is left out (a difference of process totals would subtract its whole life)."""
    before = [(cpu_seconds(pid), threads_ns(pid)) for pid in pids]
    time.sleep(seconds)
    results = []
    for pid, (cpu0, threads0) in zip(pids, before):
        by_name = {}
        for tid, (name, ns) in threads_ns(pid).items():
            ns0 = threads0[tid][1] if tid in threads0 else 0
            by_name[name] = by_name.get(name, 0.0) + (ns - ns0) / 1e9
        results.append({"cpu_s": cpu_seconds(pid) - cpu0,
                        "threads_cpu_s": sum(by_name.values()), "by_thread_s": by_name})
    return results


def xdotool(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)


def start_quenvox_playing(q, xdisplay, watcher, run_dir, home, mp3):
    """Starts Quenvox, opens the MP3 through its menu and file dialog; returns the process once
    the status line says it plays."""
    trace = os.path.join(run_dir, "trace.txt")
    watcher.drain()
    proc, t0 = launch(q, xdisplay, home, run_dir, os.path.join(run_dir, "quenvox.log"),
                      trace=trace)
    env = player_env(xdisplay, home)
    try:
        _, seen = wait_mapped(q, proc, watcher, t0)
        main = next(w for _, w, i in seen if i["title"] == q.soft_name)
        time.sleep(0.5)
        for attempt in range(3):
            # The video area's context menu, its Open item, then the file dialog.
            watcher.drain()
            xdotool(env, "mousemove", "--window", main.id, 150, 100)
            xdotool(env, "click", 3)
            time.sleep(0.4)
            xdotool(env, "key", "o")
            dialog = None
            deadline = time.monotonic() + 10
            while dialog is None and time.monotonic() < deadline:
                for _, w, info in watcher.poll(0.1):
                    if info["pid"] in (None, proc.pid) and info["title"] not in (q.soft_name,
                                                                                LIST_TITLE):
                        dialog = w
            if dialog is None:
                xdotool(env, "key", "Escape")
                continue
            time.sleep(0.5)
            try:
                xdotool(env, "windowfocus", dialog.id)
            except subprocess.CalledProcessError:
                pass
            xdotool(env, "type", "--delay", 5, mp3)
            time.sleep(0.2)
            xdotool(env, "key", "Return")
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                if os.path.exists(trace):
                    with open(trace, encoding="utf-8", errors="replace") as f:
                        if any(line.startswith("status\t 正在播放") for line in f):
                            return proc
                time.sleep(0.02)
        raise RunError("Quenvox did not start playing (trace: %s)" %
                       (open(trace).read() if os.path.exists(trace) else "none"))
    except BaseException:
        stop(proc)
        raise


def start_bare_playing(bare, mp3):
    proc = subprocess.Popen([bare, mp3, str(PLAY_SECONDS + 60)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    r, _, _ = select.select([proc.stdout], [], [], 30)
    if not r or proc.stdout.readline().strip() != b"playing":
        stop(proc)
        proc.stdout.close()
        raise RunError("the bare libmpv client did not start playing")
    return proc


def cpu_round(q, bare, xdisplay, watcher, workdir, mp3, bare_first):
    """Quenvox and the bare client play the same MP3 at the same time; both are measured over
    the same 30 s, so that both see the same machine. Which one starts first alternates."""
    home = tempfile.mkdtemp(prefix="home-", dir=workdir)
    run_dir = tempfile.mkdtemp(prefix="run-", dir=workdir)
    starts = {"quenvox": lambda: start_quenvox_playing(q, xdisplay, watcher, run_dir, home, mp3),
              "bare-libmpv": lambda: start_bare_playing(bare, mp3)}
    order = ["bare-libmpv", "quenvox"] if bare_first else ["quenvox", "bare-libmpv"]
    procs = {}
    try:
        for name in order:
            procs[name] = starts[name]()
        names = list(procs)
        result = dict(zip(names, measure_together([procs[n].pid for n in names], PLAY_SECONDS)))
        if any(proc.poll() is not None for proc in procs.values()):
            raise RunError("a player exited while playing")
        return result
    finally:
        for proc in procs.values():
            stop(proc)
            if proc.stdout:
                proc.stdout.close()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(run_dir, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Report


def by_thread(samples):
    """Median run time of each thread name over the rounds (threads seen in every round)."""
    names = set.intersection(*(set(r["by_thread_s"]) for r in samples)) if samples else set()
    return {name: med([r["by_thread_s"][name] for r in samples]) for name in sorted(names)}


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def spread(values):
    values = [v for v in values if v is not None]
    return [min(values), max(values)] if values else None


def ratio(a, b):
    return a / b if a is not None and b else None


def fmt(v, scale=1.0, digits=1):
    return "-" if v is None else "%.*f" % (digits, v * scale)


def summarise_start(samples, order):
    out = {}
    for name in order:
        runs = samples.get(name, [])
        ok = [r for r in runs if "error" not in r]
        out[name] = {
            "runs": len(ok),
            "failed": len(runs) - len(ok),
            "start_ms": med([r["start_s"] * 1000 for r in ok]),
            "start_ms_range": spread([r["start_s"] * 1000 for r in ok]),
            "all_windows_ms": med([r["all_windows_s"] * 1000 for r in ok]),
            "rss_kb": med([r.get("VmRSS") for r in ok]),
            "rss_kb_range": spread([r.get("VmRSS") for r in ok]),
            "pss_kb": med([r.get("Pss") for r in ok]),
            "rss_anon_kb": med([r.get("RssAnon") for r in ok]),
            "rss_file_kb": med([r.get("RssFile") for r in ok]),
            "pss_anon_kb": med([r.get("Pss_Anon") for r in ok]),
            "samples": runs,
        }
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dist", default="build/dist", help="Quenvox's runnable tree")
    ap.add_argument("--rounds", type=int, default=15, help="rounds of the start/memory test")
    ap.add_argument("--cpu-rounds", type=int, default=7, help="rounds of the CPU test")
    ap.add_argument("--skip-start", action="store_true", help="no start/memory test")
    ap.add_argument("--skip-cpu", action="store_true", help="no CPU test")
    ap.add_argument("--json", help="also write the figures as JSON to this file")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    args = ap.parse_args()

    dist = os.path.abspath(args.dist)
    if not os.access(os.path.join(dist, "quenvox"), os.X_OK):
        sys.exit("no executable %s/quenvox: build first" % dist)
    ensure_packages()

    report = {"dist": dist, "settings": {
        "display": "Xvfb 1280x800x24, -nolisten tcp, no window manager",
        "home": "fresh temporary HOME per run; no session bus (unreachable address)",
        "quenvox": "fresh copy of the runnable tree per run, QUENVOX_AUDIO_OUTPUT=null",
        "audacious": "default (GTK) interface; output: file writer (no null output exists); "
                     "plugin registry pre-seeded",
        "qmmp": "default (skinned) interface; output: null plugin; plugin cache pre-seeded",
        "idle_settle_s": IDLE_SETTLE, "play_seconds": PLAY_SECONDS,
    }}
    goals = {}
    q = Quenvox(dist)
    workdir = tempfile.mkdtemp(prefix="quenvox-compare-")
    try:
        with Xvfb(workdir) as xv:
            watcher = MapWatcher(xv.display)
            try:
                if not args.skip_start:
                    players = [q, Audacious(), Qmmp()]
                    log("seeding the other players' plugin caches")
                    for p in players[1:]:
                        p.make_seed(xv.display, watcher, workdir)
                    samples = {p.name: [] for p in players}
                    for rnd in range(args.rounds + 1):  # round 0 warms the page cache, uncounted
                        order = players[rnd % 3:] + players[:rnd % 3]
                        for p in order:
                            home = tempfile.mkdtemp(prefix="home-", dir=workdir)
                            run_dir = tempfile.mkdtemp(prefix="run-", dir=workdir)
                            try:
                                r = run_once(p, xv.display, watcher, home, run_dir)
                            except RunError as e:
                                r = {"error": str(e)}
                                log("  " + str(e))
                            shutil.rmtree(home, ignore_errors=True)
                            shutil.rmtree(run_dir, ignore_errors=True)
                            if rnd > 0:
                                samples[p.name].append(r)
                            if "error" not in r:
                                log("  round %2d %-9s start %6.1f ms  rss %6d kB  pss %6d kB" %
                                    (rnd, p.name, r["start_s"] * 1000, r["VmRSS"], r["Pss"]))
                            time.sleep(0.3)
                    s = summarise_start(samples, [p.name for p in players])
                    qs, au = s["quenvox"], s["audacious"]
                    report["start"] = s
                    report["start_rounds"] = args.rounds
                    report["start_ratios"] = {
                        "start": ratio(qs["start_ms"], au["start_ms"]),
                        "rss": ratio(qs["rss_kb"], au["rss_kb"]),
                        "pss": ratio(qs["pss_kb"], au["pss_kb"]),
                    }
                    r = report["start_ratios"]
                    goals["start <= audacious"] = r["start"] is not None and r["start"] <= 1.0
                    goals["rss <= 1.10 x audacious"] = r["rss"] is not None and r["rss"] <= 1.10
                    goals["pss <= 1.10 x audacious"] = r["pss"] is not None and r["pss"] <= 1.10

                if not args.skip_cpu:
                    mp3 = os.path.join(workdir, MP3_NAME)
                    make_mp3(mp3)
                    bare = build_bare(workdir)
                    cpu = {"quenvox": [], "bare-libmpv": []}
                    ratios = []
                    for rnd in range(args.cpu_rounds):
                        try:
                            r = cpu_round(q, bare, xv.display, watcher, workdir, mp3, rnd % 2)
                        except (RunError, subprocess.SubprocessError) as e:
                            log("  " + str(e))
                            continue
                        rq, rb = r["quenvox"], r["bare-libmpv"]
                        cpu["quenvox"].append(rq)
                        cpu["bare-libmpv"].append(rb)
                        ratios.append(ratio(rq["threads_cpu_s"], rb["threads_cpu_s"]))
                        log("  cpu round %d quenvox %.3f s, bare %.3f s (threads %.3f / %.3f s):"
                            " ratio %.3f" % (rnd + 1, rq["cpu_s"], rb["cpu_s"],
                                             rq["threads_cpu_s"], rb["threads_cpu_s"],
                                             ratios[-1]))
                    cq = med([r["cpu_s"] for r in cpu["quenvox"]])
                    cb = med([r["cpu_s"] for r in cpu["bare-libmpv"]])
                    tq = med([r["threads_cpu_s"] for r in cpu["quenvox"]])
                    tb = med([r["threads_cpu_s"] for r in cpu["bare-libmpv"]])
                    report["cpu"] = {
                        "rounds": len(ratios),
                        "quenvox_cpu_s": cq, "bare_cpu_s": cb, "ratio": ratio(cq, cb),
                        "quenvox_threads_cpu_s": tq, "bare_threads_cpu_s": tb,
                        "threads_ratio": ratio(tq, tb),
                        "paired_ratio": med(ratios), "paired_ratio_range": spread(ratios),
                        "quenvox_cpu_s_range": spread([r["cpu_s"] for r in cpu["quenvox"]]),
                        "bare_cpu_s_range": spread([r["cpu_s"] for r in cpu["bare-libmpv"]]),
                        "by_thread_s": {name: by_thread(cpu[name]) for name in cpu},
                        "samples": cpu,
                    }
                    # Judged on the median of the rounds' ratios of thread run times: each round
                    # measures both players over the same window, and clock ticks (10 ms) are
                    # about 4 % of the bare client's total.
                    paired = report["cpu"]["paired_ratio"]
                    goals["cpu <= 1.10 x bare libmpv"] = paired is not None and paired <= 1.10
            finally:
                watcher.close()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    report["goals"] = goals
    print_table(report)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2, ensure_ascii=False)
    if args.strict and not all(goals.values()):
        sys.exit(1)


def rng(pair, digits=1):
    return "-" if not pair else "(%s-%s)" % (fmt(pair[0], digits=digits), fmt(pair[1], digits=digits))


def print_table(report):
    lines = []
    if "start" in report:
        s = report["start"]
        lines.append("Start and idle memory, medians of %d rounds (%.0f s after mapping):" %
                     (report["start_rounds"], IDLE_SETTLE))
        lines.append("  %-10s %4s %8s %13s %12s %8s %15s %8s %8s" %
                     ("player", "runs", "start ms", "(min-max)", "all wins ms", "RSS kB",
                      "(min-max)", "PSS kB", "anon kB"))
        for name, v in s.items():
            lines.append("  %-10s %4d %8s %13s %12s %8s %15s %8s %8s" % (
                name, v["runs"], fmt(v["start_ms"]), rng(v["start_ms_range"]),
                fmt(v["all_windows_ms"]), fmt(v["rss_kb"], digits=0),
                rng(v["rss_kb_range"], 0), fmt(v["pss_kb"], digits=0),
                fmt(v["rss_anon_kb"], digits=0)))
        r = report["start_ratios"]
        lines.append("  Quenvox/Audacious: start %s (goal <= 1.00), RSS %s, PSS %s (goal <= 1.10)"
                     % (fmt(r["start"], digits=3), fmt(r["rss"], digits=3),
                        fmt(r["pss"], digits=3)))
    if "cpu" in report:
        c = report["cpu"]
        lines.append("CPU over %.0f s of a local MP3, both playing at once, medians of %d rounds:"
                     % (PLAY_SECONDS, c["rounds"]))
        lines.append("  quenvox %s s %s, bare libmpv %s s %s: ratio %s (clock ticks)" %
                     (fmt(c["quenvox_cpu_s"], digits=3), rng(c["quenvox_cpu_s_range"], 2),
                      fmt(c["bare_cpu_s"], digits=3), rng(c["bare_cpu_s_range"], 2),
                      fmt(c["ratio"], digits=3)))
        lines.append("  thread run time, ns resolution: quenvox %s s, bare %s s: ratio %s" %
                     (fmt(c["quenvox_threads_cpu_s"], digits=3),
                      fmt(c["bare_threads_cpu_s"], digits=3), fmt(c["threads_ratio"], digits=3)))
        lines.append("  median of the rounds' own ratios (thread run time): %s %s (goal <= 1.10)"
                     % (fmt(c["paired_ratio"], digits=3), rng(c["paired_ratio_range"], 3)))
        for player, threads in c["by_thread_s"].items():
            lines.append("  %-11s by thread, ms: %s" % (player, ", ".join(
                "%s %.1f" % (name, s * 1000) for name, s in threads.items() if s >= 0.0005)))
    for goal, ok in report["goals"].items():
        lines.append("  goal %-28s %s" % (goal, "met" if ok else "MISSED"))
    print("\n".join(lines), flush=True)


if __name__ == "__main__":
    main()
