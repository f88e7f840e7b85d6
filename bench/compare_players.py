#!/usr/bin/python3
"""Compares Quenvox with general players from Debian (Audacious, Qmmp, VLC, mpv, Goodvibes) in
one run, on a private X display and a private PulseAudio server whose only sink is a null sink:

  * start: from exec to "all its top-level windows mapped" (Quenvox: the main window, titled by
    SoftName in config.ini, and the station list window "播放列表..."; the others: their main
    window), seen as MapNotify events on the root window;
  * idle memory: VmRSS (/proc/PID/status) and Pss (/proc/PID/smaps_rollup) 5 s after mapping;
  * first audio: from a play request to a running player until the first sound reaches the sink,
    read from the sink's monitor (parec), for the first station after the start and for a later
    one (the first stopped, silence seen at the monitor, then the next requested). The request
    is Quenvox's double click on a station, timed at its second press (the pointer rests on the
    list for --reach seconds first, as a user's hand does; --reach 0 double clicks as the pointer
    arrives), mpv's loadfile over its IPC socket, VLC's "add" over its
    remote control socket, "audacious URL" and "goodvibes-client play URL" over a private
    session bus;
  * CPU while playing a 128 kbit/s MP3 stream through the sound server: the run time of all
    threads (/proc/PID/task/*/schedstat, ns) and their wake-ups (context switches). Judged with
    each player playing alone, one after the other in alternating order, as on a desktop where
    one player runs: the sound server then runs its sink at the latency that player asks for.
    Also with all of them playing at once (start order rotating), where the sink runs at the
    lowest latency any of them asks for and wakes every player's output as often. A round's
    ratio pairs Quenvox with each peer;
  * the same stream on a desktop set-up: sent as an Icecast server sends it (a 64 KiB burst, then
    16,000 B/s, the ICY title changing every 10 s), each player alone with its windows shown
    (VLC with its Qt interface and its PulseAudio output), Quenvox at volume 100 and started by
    a double click on its station; the CPU of the player's whole process tree and of the sound
    server over 30 s from the first audio, once with the first-audio recorder closed and once
    with it recording at 5 ms (which drives the sink at that latency);
  * HLS video (640x360 H.264 with AAC): CPU and memory (VmRSS) while each player plays it in its
    own window, one after the other in alternating order; a round's ratio pairs Quenvox with the
    peer measured next to it (mpv with its default output and with the x11 output).

The streams come from the project's loopback server (tests/fixtures/loopback_server.py) on
127.0.0.1. Every run has a fresh HOME; Quenvox runs from a fresh copy of its runnable tree. No
window manager runs. Runs alternate between the players so that all of them see the same machine
load; the comparison is judged on medians of paired ratios. Every process started here is ended
here, by its PID. VLC refuses to run as root: when this script is root, VLC runs as "nobody".

Usage: compare_players.py [--dist build/dist] [--baseline DIR] [--rounds 9] [--audio-rounds 7]
                          [--cpu-rounds 5] [--desktop-rounds 7] [--desktop-peers LIST]
                          [--video-rounds 3] [--skip start,audio,cpu,cpu-together,desktop,
                          desktop-recording,video] [--json FILE] [--strict]
Only Debian's /usr/bin/python3 (with python3-xlib) is needed; missing Debian packages are
installed by scripts/install-bench-deps.sh.
"""

import argparse
import array
import json
import os
import pwd
import re
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LOOPBACK_SERVER = os.path.join(HERE, "..", "tests", "fixtures", "loopback_server.py")
INSTALL_SCRIPT = os.path.join(HERE, "..", "scripts", "install-bench-deps.sh")

# Debian packages and a file each installs, to tell whether it is there without asking dpkg.
PACKAGES = {
    "audacious": "/usr/bin/audacious",
    "qmmp": "/usr/bin/qmmp",
    "vlc": "/usr/bin/vlc",
    "mpv": "/usr/bin/mpv",
    "goodvibes": "/usr/bin/goodvibes",
    "pulseaudio": "/usr/bin/pulseaudio",
    "pulseaudio-utils": "/usr/bin/parec",
    "dbus-daemon": "/usr/bin/dbus-daemon",
    "xvfb": "/usr/bin/Xvfb",
    "x11-utils": "/usr/bin/xwininfo",
    "ffmpeg": "/usr/bin/ffmpeg",
    "procps": "/usr/bin/ps",
    "util-linux": "/usr/bin/setpriv",
    "python3-xlib": "/usr/lib/python3/dist-packages/Xlib/__init__.py",
}

START_TIMEOUT = 30.0  # s for a player's windows to appear
IDLE_SETTLE = 5.0  # s between mapping and the memory reading
SOUND_TIMEOUT = 20.0  # s for a requested stream to be heard
CPU_SETTLE = 5.0  # s of playing before the CPU window opens
CPU_SECONDS = 20.0  # s over which CPU time is taken
# The audio CPU tests: report key (its --skip name with "-"), all players at once, label.
CPU_TESTS = (("cpu", False, "alone"), ("cpu_together", True, "all at once"))
# The desktop set-up: players' windows shown, a burst as an Icecast server sends (64 KiB at
# 16,000 B/s), titles every 10 s, Quenvox at volume 100; CPU of the player's process tree and of
# the sound server over 30 s from the first audio.
DESKTOP_BURST_S = 65536 / 16000
DESKTOP_CPU_SECONDS = 30.0
DESKTOP_VOLUME = 100
# The desktop CPU tests: report key (its --skip name with "-"), the first-audio probe kept
# recording, label.
DESKTOP_TESTS = (("desktop", False, "probe closed"),
                 ("desktop_recording", True, "a 5-ms recorder on the sink"))
VIDEO_SETTLE = 6.0
VIDEO_SECONDS = 12.0
LIST_TITLE = "播放列表..."
SAMPLE_RATE = 44100
LOUD = 300  # a sample beyond this (of 32767) is sound; the loopback stream is a sine at -3 dB


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# Set-up


def ensure_packages():
    missing = [p for p, f in PACKAGES.items() if not os.path.exists(f)]
    if not missing:
        return
    log("installing:", " ".join(missing))
    subprocess.run(["bash", INSTALL_SCRIPT], check=True)


def nobody():
    """(uid, gid) a player that refuses root runs as, or None when we are not root."""
    if os.geteuid() != 0:
        return None
    entry = pwd.getpwnam("nobody")
    return entry.pw_uid, entry.pw_gid


def give(path, owner):
    """Hands a folder we made (and everything in it) to `owner` ((uid, gid) or None)."""
    if owner is None:
        return
    for root, dirs, files in os.walk(path):
        for name in [root] + [os.path.join(root, n) for n in dirs + files]:
            os.lchown(name, *owner)


def wait_for_line(proc, prefix, timeout):
    r, _, _ = select.select([proc.stdout], [], [], timeout)
    line = proc.stdout.readline().decode(errors="replace") if r else ""
    return line if line.startswith(prefix) else None


class SoundServer:
    """A PulseAudio server of our own: one null sink (the default), a socket in the work folder
    that any local user may use (the players run as root or as nobody)."""

    SINK = "bench"

    def __init__(self, workdir):
        self.dir = os.path.join(workdir, "pulse")
        self.proc = None

    def __enter__(self):
        os.makedirs(os.path.join(self.dir, "home"))
        os.chmod(self.dir, 0o755)
        self.socket = os.path.join(self.dir, "native")
        conf = os.path.join(self.dir, "default.pa")
        with open(conf, "w") as f:
            f.write("load-module module-null-sink sink_name=%s rate=%d channels=2\n" %
                    (self.SINK, SAMPLE_RATE))
            f.write("set-default-sink %s\n" % self.SINK)
            f.write("load-module module-always-sink\n")
            f.write("load-module module-native-protocol-unix auth-anonymous=1 socket=%s\n" %
                    self.socket)
        env = dict(os.environ, HOME=os.path.join(self.dir, "home"), XDG_RUNTIME_DIR=self.dir)
        env.pop("PULSE_SERVER", None)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--file=" + conf, "--daemonize=no", "--exit-idle-time=-1",
             "--disallow-exit", "--use-pid-file=no", "--system=no", "--log-target=stderr",
             "--realtime=no", "--high-priority=no"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.dir, "pulseaudio.log"), "wb"))
        deadline = time.monotonic() + 15
        while not os.path.exists(self.socket):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                stop(self.proc)
                raise RuntimeError("PulseAudio did not start (see %s)" % self.dir)
            time.sleep(0.05)
        os.chmod(self.socket, 0o777)
        self.address = "unix:" + self.socket
        return self

    def __exit__(self, *exc):
        stop(self.proc)

    def monitor(self):
        return Monitor(self)


class Monitor:
    """Reads the null sink's monitor as it plays and notes when sound is heard: the time of each
    block's arrival less the duration of what follows its first loud sample."""

    def __init__(self, server):
        env = dict(os.environ, PULSE_SERVER=server.address)
        self.proc = subprocess.Popen(
            ["parec", "-d", server.SINK + ".monitor", "--raw", "--format=s16le",
             "--rate=%d" % SAMPLE_RATE, "--channels=1", "--latency-msec=5"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.lock = threading.Condition()
        self.last_loud = None  # time of the last loud sample
        self.onsets = []  # times at which sound began after a silence of 0.2 s or more
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        fd = self.proc.stdout.fileno()
        while True:
            block = os.read(fd, 4096)
            now = time.perf_counter()
            if not block:
                return
            samples = array.array("h", block[:len(block) // 2 * 2])
            first = next((i for i, s in enumerate(samples) if abs(s) > LOUD), None)
            if first is None:
                continue
            last = max(i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > LOUD)
            with self.lock:
                at = now - (len(samples) - first) / SAMPLE_RATE
                if self.last_loud is None or at - self.last_loud > 0.2:
                    self.onsets.append(at)
                self.last_loud = now - (len(samples) - 1 - last) / SAMPLE_RATE
                self.lock.notify_all()

    def sound_after(self, t0, timeout=SOUND_TIMEOUT):
        """The first onset of sound after t0, waiting up to timeout s; None if none came."""
        deadline = time.perf_counter() + timeout
        with self.lock:
            while True:
                found = [t for t in self.onsets if t >= t0]
                if found:
                    return found[0]
                left = deadline - time.perf_counter()
                if left <= 0:
                    return None
                self.lock.wait(left)

    def wait_silence(self, seconds=0.5, timeout=10.0):
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            with self.lock:
                last = self.last_loud
            if last is None or time.perf_counter() - last >= seconds:
                return True
            time.sleep(0.05)
        return False

    def close(self):
        stop(self.proc)
        self.proc.stdout.close()


class SessionBus:
    """A private session bus for the players that are driven over D-Bus (or need one)."""

    def __init__(self, workdir):
        self.dir = tempfile.mkdtemp(prefix="bus-", dir=workdir)
        os.chmod(self.dir, 0o755)
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.dir, "bus")],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = wait_for_line(self.proc, "unix:", 10)
        if not line:
            self.close()
            raise RuntimeError("dbus-daemon did not start")
        self.address = line.strip()

    def close(self):
        stop(self.proc)
        self.proc.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class StreamServer:
    """The project's loopback server: the endless 128 kbit/s MP3 stream, and an HLS video made
    here (served from its folder)."""

    def __init__(self, workdir):
        self.root = os.path.join(workdir, "www")
        os.makedirs(os.path.join(self.root, "video"))
        make_video_hls(os.path.join(self.root, "video"))
        self.proc = subprocess.Popen(
            [sys.executable, LOOPBACK_SERVER, "--root", self.root, "--lifetime", "7200",
             "--parent-pid", str(os.getpid())],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=open(os.path.join(workdir, "loopback.log"), "wb"))
        line = wait_for_line(self.proc, "PORT ", 120)
        if not line:
            self.close()
            raise RuntimeError("the loopback server did not start")
        self.base = "http://127.0.0.1:%d" % int(line.split()[1])

    def mp3(self, name, desktop=False):
        """The MP3 stream; on the desktop set-up as an Icecast server sends it: a 64 KiB burst,
        then 16,000 B/s, the ICY title changing every 10 s (every 10 metadata blocks)."""
        url = "%s/stream.mp3?title=%s" % (self.base, name)
        if desktop:
            url += "&title=%s-next&titleevery=10&burst=%.3f" % (name, DESKTOP_BURST_S)
        return url

    def video(self):
        return self.base + "/video/index.m3u8"

    def close(self):
        stop(self.proc)
        self.proc.stdout.close()


def make_video_hls(folder):
    """60 s of 640x360 H.264 at 25 fps with AAC stereo, as VOD HLS in 2 s segments."""
    subprocess.run(
        ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=60",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60",
         "-c:v", "libx264", "-preset", "veryfast", "-b:v", "800k", "-g", "50",
         "-c:a", "aac", "-b:a", "128k", "-ac", "2",
         "-f", "hls", "-hls_time", "2", "-hls_list_size", "0", "-hls_playlist_type", "vod",
         "-hls_segment_filename", os.path.join(folder, "seg%d.ts"),
         os.path.join(folder, "index.m3u8")], check=True)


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


def player_env(display, home, sound, bus=None):
    """The environment of one run: fresh HOME and XDG folders, our sound server, and no session
    bus unless one is given (an unreachable address, so that no program autolaunches one)."""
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
        DBUS_SESSION_BUS_ADDRESS=bus or "unix:path=" + os.path.join(home, "no-session-bus"),
        PULSE_SERVER=sound,
        LANG="C.UTF-8",
        LC_ALL="C.UTF-8",
    )
    return env


class Pointer:
    """Moves the pointer and clicks through the XTEST extension (no helper process, so the time
    of a click is known to the millisecond)."""

    def __init__(self, watcher):
        from Xlib.ext import xtest

        self.xtest = xtest
        self.X = watcher.X
        self.d = watcher.d
        self.root = watcher.root

    def move(self, window, x, y):
        pos = self.root.translate_coords(window, x, y)
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=pos.x, y=pos.y)
        self.d.sync()

    def double_click(self):
        """Returns the time of the second press, which completes the request."""
        for n in range(2):
            if n:
                time.sleep(0.03)
                pressed = time.perf_counter()
            self.xtest.fake_input(self.d, self.X.ButtonPress, 1)
            self.xtest.fake_input(self.d, self.X.ButtonRelease, 1)
            self.d.sync()
        return pressed


class Player:
    name = ""
    windows = []  # one predicate over a window's info for each window that must be mapped
    owner = None  # (uid, gid) the player runs as; None: as we do
    bus = False  # needs a session bus

    def prepare(self, home, run_dir, sound):
        """Lays out what the run needs; returns (argv, extra environment)."""
        raise NotImplementedError

    def argv(self, argv):
        if self.owner is None:
            return argv
        return ["setpriv", "--reuid=%d" % self.owner[0], "--regid=%d" % self.owner[1],
                "--clear-groups"] + argv


# ---------------------------------------------------------------------------------------------
# Players driven to play: start idle, then request a stream, stop it, request another.


class Session:
    """One running player: its process, HOME, run folder, environment and private bus."""

    def __init__(self, player, ctx, video=False, desktop=False):
        self.player = player
        self.ctx = ctx
        self.video = video
        self.desktop = desktop
        self.home = tempfile.mkdtemp(prefix="home-", dir=ctx.workdir)
        self.run_dir = tempfile.mkdtemp(prefix="run-", dir=ctx.workdir)
        self.bus = SessionBus(ctx.workdir) if player.bus else None
        self.env = player_env(ctx.display, self.home, ctx.sound.address,
                              self.bus.address if self.bus else None)
        self.proc = None
        try:
            argv, extra = player.prepare_session(self, video)
            self.env.update(extra)
            give(self.home, player.owner)
            give(self.run_dir, player.owner)
            ctx.watcher.drain()
            self.t0 = time.perf_counter()
            self.proc = subprocess.Popen(
                player.argv(argv), env=self.env, cwd=self.run_dir, stdin=subprocess.DEVNULL,
                stdout=open(os.path.join(self.run_dir, "out.log"), "wb"),
                stderr=subprocess.STDOUT)
            player.wait_ready(self)
        except BaseException:
            self.close()
            raise

    def close(self):
        stop(self.proc)
        if self.bus:
            self.bus.close()
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.run_dir, ignore_errors=True)


class Context:
    def __init__(self, workdir, display, watcher, sound, streams):
        self.workdir = workdir
        self.display = display
        self.watcher = watcher
        self.pointer = Pointer(watcher)
        self.sound = sound
        self.streams = streams


def wait_socket(path, proc, timeout=15.0):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if proc.poll() is not None or time.monotonic() > deadline:
            raise RunError("no control socket %s" % path)
        time.sleep(0.02)


def send_line(path, text):
    with socket.socket(socket.AF_UNIX) as s:
        s.connect(path)
        s.sendall(text.encode() + b"\n")
        s.settimeout(1.0)
        try:
            s.recv(4096)
        except socket.timeout:
            pass


class Quenvox(Player):
    def __init__(self, dist, reach, name="quenvox"):
        self.name = name
        self.dist = os.path.abspath(dist)
        self.reach = reach
        self.soft_name = read_soft_name(self.dist)
        self.windows = [lambda i: i["title"] == self.soft_name,
                        lambda i: i["title"] == LIST_TITLE]

    def prepare(self, home, run_dir, sound):
        tree = os.path.join(run_dir, "dist")
        shutil.copytree(self.dist, tree, symlinks=True)
        return [os.path.join(tree, "quenvox")], {}

    def prepare_session(self, session, video):
        argv, extra = self.prepare(session.home, session.run_dir, None)
        streams = session.ctx.streams
        # The first category, shown at the start, holds the stations.
        urls = [streams.video()] if video else [streams.mp3("q%d" % n, session.desktop)
                                                for n in range(2)]
        with open(os.path.join(session.run_dir, "dist", "data", "radio.ini"), "wb") as f:
            f.write(("[Bench]\r\n" + "".join(
                "Station %d=%s\r\n" % (n, url) for n, url in enumerate(urls))).encode("gbk"))
        if session.desktop:
            config = os.path.join(session.run_dir, "dist", "config.ini")
            with open(config, "rb") as f:
                text = f.read()
            with open(config, "wb") as f:
                f.write(re.sub(rb"(?m)^vol=\d+", b"vol=%d" % DESKTOP_VOLUME, text))
        return argv, extra

    def wait_ready(self, session):
        _, seen = wait_mapped(self, session.proc, session.ctx.watcher, session.t0)
        session.list_window = next(w for _, w, i in seen if i["title"] == LIST_TITLE)
        time.sleep(0.5)

    @staticmethod
    def station_point(n):
        """Row n (0 or 1) of the station list, which the window's design puts at (98, 20): inside
        the row for every row height from 14 to 22 pixels."""
        return 98 + 40, 20 + (8 if n == 0 else 27)

    def request(self, session, n):
        """Double click on station n; the pointer first comes to rest on the list. Returns the
        time of the second press."""
        pointer = session.ctx.pointer
        pointer.move(session.list_window, *self.station_point(n))
        if n == 0:
            time.sleep(self.reach)
        return pointer.double_click()

    def stop_playing(self, session):
        session.ctx.pointer.double_click()  # a double click on the playing station stops it


class SocketPlayer(Player):
    """A player driven by lines on a Unix socket it listens on: one line requests a stream, one
    stops it."""

    socket_name = ""

    def socket_argv(self, sock, video):
        raise NotImplementedError

    def play_line(self, url):
        raise NotImplementedError

    stop_line = ""

    def prepare_session(self, session, video):
        session.sock = os.path.join(session.run_dir, self.socket_name)
        return self.socket_argv(session.sock, video), {}

    def wait_ready(self, session):
        wait_socket(session.sock, session.proc)

    def request(self, session, n):
        streams = session.ctx.streams
        url = streams.video() if session.video else streams.mp3("%s%d" % (self.name, n),
                                                                 session.desktop)
        t = time.perf_counter()
        send_line(session.sock, self.play_line(url))
        return t

    def stop_playing(self, session):
        send_line(session.sock, self.stop_line)


class Mpv(SocketPlayer):
    """The mpv player, idle, driven over its JSON IPC socket; Debian's defaults otherwise."""

    name = "mpv"
    socket_name = "ipc"
    stop_line = json.dumps({"command": ["stop"]})

    def socket_argv(self, sock, video):
        argv = ["mpv", "--no-config", "--idle=yes", "--no-terminal", "--ytdl=no",
                "--input-ipc-server=" + sock]
        return argv if video else argv + ["--force-window=no"]

    def play_line(self, url):
        return json.dumps({"command": ["loadfile", url]})


class MpvX11(Mpv):
    """mpv with the x11 video output, the one Quenvox uses without hardware graphics (and mpv's
    own choice on a display without OpenGL)."""

    name = "mpv-x11"

    def socket_argv(self, sock, video):
        return Mpv.socket_argv(self, sock, video) + ["--vo=x11"]


class Vlc(SocketPlayer):
    """VLC: its Qt interface for the start, its remote control interface (on a socket) when it is
    driven to play; Debian's defaults otherwise. It refuses to run as root."""

    name = "vlc"
    windows = [lambda i: i["class"][1] == "vlc" and i["title"] == "VLC media player"]
    socket_name = "rc"
    stop_line = "stop"

    def __init__(self):
        self.owner = nobody()

    def seed(self, home):
        conf = os.path.join(home, ".config", "vlc")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "vlcrc"), "w") as f:
            f.write("[qt]\nqt-privacy-ask=0\n[core]\nmetadata-network-access=0\n")

    def prepare(self, home, run_dir, sound):
        self.seed(home)
        return ["vlc", "--no-qt-privacy-ask"], {}

    def prepare_session(self, session, video):
        self.seed(session.home)
        return SocketPlayer.prepare_session(self, session, video)

    def socket_argv(self, sock, video):
        argv = ["vlc", "-I", "oldrc", "--rc-unix=" + sock, "--rc-fake-tty"]
        return argv if video else argv + ["--no-video"]

    def play_line(self, url):
        return "add " + url


class VlcDesktop(Vlc):
    """VLC as a person starts it: its Qt interface shown, the PulseAudio output; the remote
    control interface beside it only carries the requests."""

    name = "vlc-desktop"

    def socket_argv(self, sock, video):
        return ["vlc", "--no-qt-privacy-ask", "--aout=pulse", "--extraintf=oldrc",
                "--rc-unix=" + sock, "--rc-fake-tty"]

    def wait_ready(self, session):
        wait_mapped(self, session.proc, session.ctx.watcher, session.t0)
        wait_socket(session.sock, session.proc)
        time.sleep(0.5)


class Goodvibes(Player):
    """Goodvibes (GTK) needs a session bus; it is driven with goodvibes-client over that bus."""

    name = "goodvibes"
    windows = [lambda i: "oodvibes" in i["title"] or "oodvibes" in i["class"][1]]
    bus = True

    def prepare(self, home, run_dir, sound):
        return ["goodvibes"], {}

    def prepare_session(self, session, video):
        return ["goodvibes"], {}

    def wait_ready(self, session):
        wait_mapped(self, session.proc, session.ctx.watcher, session.t0)
        time.sleep(0.5)

    def request(self, session, n):
        t = time.perf_counter()
        subprocess.run(["goodvibes-client", "play", session.ctx.streams.mp3("gv%d" % n)],
                       env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=20)
        return t

    def stop_playing(self, session):
        subprocess.run(["goodvibes-client", "stop"], env=session.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20)


class Audacious(Player):
    """Debian's default interface (GTK), its PulseAudio output, a session bus (a running
    Audacious takes "audacious URL" over it)."""

    name = "audacious"
    windows = [lambda i: i["class"][1] == "Audacious" and i["title"].startswith("Audacious")]
    bus = True

    def __init__(self):
        self.seed = None

    def make_seed(self, ctx):
        """One start in a throwaway HOME writes the plugin registry (a one-time scan of every
        plugin that a normal start does not do); the copy used by every run enables the
        PulseAudio output alone."""
        home = tempfile.mkdtemp(prefix="seed-audacious-", dir=ctx.workdir)
        run_once(self, ctx, home, home, settle=1.0)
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
                lines[k] = "enabled " + ("1" if kind[1] == "pulse_audio.so" else "0")
        self.seed = os.path.join(ctx.workdir, "seed-audacious-config")
        os.makedirs(self.seed, exist_ok=True)
        with open(os.path.join(self.seed, "plugin-registry"), "w") as f:
            f.write("\n".join(lines))
        shutil.rmtree(home, ignore_errors=True)

    def prepare(self, home, run_dir, sound):
        if self.seed:
            shutil.copytree(self.seed, os.path.join(home, ".config", "audacious"))
        return ["audacious"], {}

    def prepare_session(self, session, video):
        return self.prepare(session.home, session.run_dir, None)

    def wait_ready(self, session):
        wait_mapped(self, session.proc, session.ctx.watcher, session.t0)
        time.sleep(0.5)

    def request(self, session, n):
        t = time.perf_counter()
        subprocess.run(["audacious", session.ctx.streams.mp3("aud%d" % n)], env=session.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        return t

    def stop_playing(self, session):
        subprocess.run(["audtool", "playback-stop"], env=session.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20)


class Qmmp(Player):
    """Debian's default (skinned) interface; output: its null plugin."""

    name = "qmmp"
    # The main window is mapped with the class ("qmmp", "qmmp") and renamed ("player", "Qmmp")
    # later; the playlist and equalizer windows have classes of their own.
    windows = [lambda i: i["class"][0] in ("player", "qmmp") and i["class"][1] in ("Qmmp", "qmmp")]

    def __init__(self):
        self.seed = None

    def make_seed(self, ctx):
        """One start in a throwaway HOME writes the plugin cache (a one-time scan of every plugin);
        every run gets that cache and the null output."""
        home = tempfile.mkdtemp(prefix="seed-qmmp-", dir=ctx.workdir)
        run_once(self, ctx, home, home, settle=1.0)
        rc = os.path.join(home, ".qmmp", "qmmprc")
        if not os.path.exists(rc):
            raise RuntimeError("Qmmp wrote no configuration")
        with open(rc) as f:
            text = f.read()
        m = re.search(r"^\[PluginCache\]\n(?:[^\[\n][^\n]*\n?)*", text, re.M)
        self.seed = (m.group(0).rstrip("\n") + "\n" if m else "") + \
            "\n[Output]\ncurrent_plugin=null\n"
        shutil.rmtree(home, ignore_errors=True)

    def prepare(self, home, run_dir, sound):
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


def process_cpu(pids):
    """Run time (s) and wake-ups (context switches) of each process's live threads, by pid."""
    out = {}
    for pid in pids:
        run, wakes = 0, 0
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    run += int(f.read().split()[0])
                with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                    wakes += sum(int(line.split()[1]) for line in f
                                 if line.startswith(("voluntary_ctxt", "nonvoluntary_ctxt")))
            except (OSError, ValueError, IndexError):
                pass
        out[pid] = (run / 1e9, wakes)
    return out


def measure_together(pids, seconds):
    """CPU of each process over one and the same window of `seconds`, thread by thread: one
    that starts meanwhile counts from its start, one that ends meanwhile is left out."""
    before = [threads_ns(pid) for pid in pids]
    wakes0 = process_cpu(pids)
    time.sleep(seconds)
    wakes1 = process_cpu(pids)
    results = []
    for pid, threads0 in zip(pids, before):
        by_name = {}
        for tid, (name, ns) in threads_ns(pid).items():
            ns0 = threads0[tid][1] if tid in threads0 else 0
            by_name[name] = by_name.get(name, 0.0) + (ns - ns0) / 1e9
        total = sum(by_name.values())
        results.append({"cpu_percent": total / seconds * 100, "by_thread_s": by_name,
                        "wakeups_per_s": (wakes1[pid][1] - wakes0[pid][1]) / seconds})
    return results


# ---------------------------------------------------------------------------------------------
# One start


class RunError(Exception):
    pass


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


def run_once(player, ctx, home, run_dir, settle=IDLE_SETTLE):
    argv, extra = player.prepare(home, run_dir, ctx.sound.address)
    bus = SessionBus(ctx.workdir) if player.bus else None
    env = player_env(ctx.display, home, ctx.sound.address, bus.address if bus else None)
    env.update(extra)
    give(home, player.owner)
    give(run_dir, player.owner)
    ctx.watcher.drain()
    proc = None
    try:
        t0 = time.perf_counter()
        proc = subprocess.Popen(player.argv(argv), env=env, cwd=run_dir, stdin=subprocess.DEVNULL,
                                stdout=open(os.path.join(run_dir, player.name + ".log"), "wb"),
                                stderr=subprocess.STDOUT)
        start, seen = wait_mapped(player, proc, ctx.watcher, t0)
        end = time.perf_counter() + settle
        while time.perf_counter() < end:  # later maps (other windows) are noted, not waited for
            for t, w, info in ctx.watcher.poll(max(0.0, min(0.05, end - time.perf_counter()))):
                if info["pid"] in (None, proc.pid):
                    seen.append((t, w, info))
        if proc.poll() is not None:
            raise RunError("%s exited during the idle period" % player.name)
        mem = memory_kb(proc.pid)
    finally:
        stop(proc)
        if bus:
            bus.close()
    last_map = max(t for t, _, _ in seen) - t0
    return {"start_s": start, "all_windows_s": last_map, "windows": len(seen), **mem}


def start_test(players, ctx, rounds):
    samples = {p.name: [] for p in players}
    for rnd in range(rounds + 1):  # round 0 warms the page cache, uncounted
        order = players[rnd % len(players):] + players[:rnd % len(players)]
        for p in order:
            home = tempfile.mkdtemp(prefix="home-", dir=ctx.workdir)
            run_dir = tempfile.mkdtemp(prefix="run-", dir=ctx.workdir)
            try:
                r = run_once(p, ctx, home, run_dir)
            except RunError as e:
                r = {"error": str(e)}
                log("  " + str(e))
            shutil.rmtree(home, ignore_errors=True)
            shutil.rmtree(run_dir, ignore_errors=True)
            if rnd > 0:
                samples[p.name].append(r)
            if "error" not in r:
                log("  start round %2d %-12s %6.1f ms  rss %6d kB" %
                    (rnd, p.name, r["start_s"] * 1000, r["VmRSS"]))
            time.sleep(0.3)
    return {name: {
        "runs": len([r for r in runs if "error" not in r]),
        "start_ms": med([r["start_s"] * 1000 for r in runs if "error" not in r]),
        "all_windows_ms": med([r["all_windows_s"] * 1000 for r in runs if "error" not in r]),
        "rss_kb": med([r.get("VmRSS") for r in runs]),
        "pss_kb": med([r.get("Pss") for r in runs]),
        "samples": runs} for name, runs in samples.items()}


# ---------------------------------------------------------------------------------------------
# First audio, CPU and memory while playing


def first_audio_round(player, ctx, monitor):
    """Starts the player, requests a stream, stops it once heard, requests another; returns the
    delays (s) from each request to the first sound at the sink."""
    session = Session(player, ctx)
    try:
        time.sleep(1.0)
        delays = []
        for n in range(2):
            if not monitor.wait_silence():
                raise RunError("the sink did not fall silent")
            t = player.request(session, n)
            heard = monitor.sound_after(t)
            if heard is None:
                raise RunError("%s: no sound within %.0f s of request %d" %
                               (player.name, SOUND_TIMEOUT, n))
            delays.append(heard - t)
            time.sleep(1.0)
            player.stop_playing(session)
        return delays
    finally:
        session.close()


def first_audio_test(players, ctx, rounds):
    """Rounds of {player: {"first": ms, "later": ms}}; the order rotates. One recorder hears the
    whole test: the null sink stops feeding its monitor once it has played and gone idle with no
    recorder attached, so a recorder connected later got nothing until the next stream played
    and heard that stream's first sound about 60 ms late (each player's first station after the
    first round measured 90 ms instead of 33 ms, its later station unchanged)."""
    out = []
    monitor = ctx.sound.monitor()
    try:
        for rnd in range(rounds):
            out.append(first_audio_rotation(players, ctx, rnd, monitor))
    finally:
        monitor.close()
    return out


def first_audio_rotation(players, ctx, rnd, monitor):
    order = players[rnd % len(players):] + players[:rnd % len(players)]
    r = {}
    for p in order:
        try:
            first, later = first_audio_round(p, ctx, monitor)
        except (RunError, subprocess.SubprocessError, OSError) as e:
            log("  %s: %s" % (p.name, e))
            continue
        r[p.name] = {"first": first * 1000, "later": later * 1000}
        log("  audio round %d %-9s first %6.1f ms, later %6.1f ms" %
            (rnd, p.name, first * 1000, later * 1000))
    return r


def play_and_measure(players, ctx, video, settle, seconds):
    """Starts each player, requests the stream, and measures all of them over one window."""
    sessions = []
    try:
        for p in players:
            s = Session(p, ctx, video)
            sessions.append(s)
            p.request(s, 0)
        time.sleep(settle)
        for s in sessions:
            if s.proc.poll() is not None:
                raise RunError("%s exited while playing" % s.player.name)
        pids = [s.proc.pid for s in sessions]
        results = measure_together(pids, seconds)
        for s, r in zip(sessions, results):
            r.update(memory_kb(s.proc.pid))
        return {s.player.name: r for s, r in zip(sessions, results)}
    finally:
        for s in sessions:
            s.close()


def cpu_test(players, ctx, rounds, together):
    """The MP3 stream, each player alone in alternating order, or all at once in rotating
    start order."""
    out = []
    for rnd in range(rounds):
        try:
            if together:
                turn = rnd % len(players)
                r = play_and_measure(players[turn:] + players[:turn], ctx, False, CPU_SETTLE,
                                     CPU_SECONDS)
            else:
                r = {}
                for p in players if rnd % 2 == 0 else players[::-1]:
                    r.update(play_and_measure([p], ctx, False, CPU_SETTLE, CPU_SECONDS))
        except (RunError, subprocess.SubprocessError, OSError) as e:
            log("  cpu round %d: %s" % (rnd, e))
            continue
        out.append(r)
        log("  cpu round %d%s: %s" % (rnd, " (together)" if together else "", ", ".join(
            "%s %.2f%% (%.0f wake-ups/s)" % (n, v["cpu_percent"], v["wakeups_per_s"])
            for n, v in r.items())))
    return out


def process_tree(pid):
    """The process and all its descendants, by pid."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            children.setdefault(ppid, []).append(int(entry))
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        tree.append(p)
        todo.extend(children.get(p, []))
    return tree


def tree_ns(pids):
    """Run time of every thread of the processes, in ns, keyed by (pid, tid), with its name."""
    out = {}
    for pid in pids:
        try:
            for tid, (name, ns) in threads_ns(pid).items():
                out[(pid, tid)] = (name, ns)
        except OSError:
            pass
    return out


def cpu_between(before, after, seconds):
    by_name = {}
    for key, (name, ns) in after.items():
        by_name[name] = by_name.get(name, 0.0) + (ns - before.get(key, (name, 0))[1]) / 1e9
    return sum(by_name.values()) / seconds * 100, by_name


def desktop_cpu_round(player, ctx, recording):
    """The desktop set-up: the player starts with its windows shown, the stream is requested,
    and from the first sound at the sink the player's process tree and the sound server are
    measured over DESKTOP_CPU_SECONDS. The monitor that heard the sound records at 5 ms: kept
    (`recording`), it drives the sink at that latency, as any low-latency client on the desktop
    does, and every player's stream is asked for data at its own smallest request; closed, the
    sink runs at the latency the player asks for."""
    session = Session(player, ctx, desktop=True)
    monitor = ctx.sound.monitor()
    try:
        time.sleep(1.0)
        t = player.request(session, 0)
        if monitor.sound_after(t) is None:
            raise RunError("%s: no sound within %.0f s" % (player.name, SOUND_TIMEOUT))
        if not recording:
            monitor.close()
            monitor = None
        tree = process_tree(session.proc.pid)
        server = [ctx.sound.proc.pid]
        before = tree_ns(tree), tree_ns(server), process_cpu(tree + server)
        time.sleep(DESKTOP_CPU_SECONDS)
        if session.proc.poll() is not None:
            raise RunError("%s exited while playing" % player.name)
        tree = process_tree(session.proc.pid)
        after = tree_ns(tree), tree_ns(server), process_cpu(tree + server)
        player_cpu, player_threads = cpu_between(before[0], after[0], DESKTOP_CPU_SECONDS)
        server_cpu, server_threads = cpu_between(before[1], after[1], DESKTOP_CPU_SECONDS)
        wakes = {pid: after[2][pid][1] - before[2].get(pid, (0, 0))[1] for pid in after[2]}
        return {"cpu_percent": player_cpu, "server_cpu_percent": server_cpu,
                "with_server_percent": player_cpu + server_cpu,
                "wakeups_per_s": sum(w for pid, w in wakes.items() if pid not in server) /
                DESKTOP_CPU_SECONDS,
                "server_wakeups_per_s": sum(wakes.get(pid, 0) for pid in server) /
                DESKTOP_CPU_SECONDS,
                "processes": len(tree), "by_thread_s": player_threads,
                "server_by_thread_s": server_threads}
    finally:
        if monitor:
            monitor.close()
        session.close()


def desktop_cpu_test(players, ctx, rounds, recording):
    """Each player alone on the desktop set-up, the order alternating between rounds."""
    out = []
    for rnd in range(rounds):
        r = {}
        for p in players if rnd % 2 == 0 else players[::-1]:
            try:
                r[p.name] = desktop_cpu_round(p, ctx, recording)
            except (RunError, subprocess.SubprocessError, OSError) as e:
                log("  desktop cpu round %d %s: %s" % (rnd, p.name, e))
        out.append(r)
        log("  desktop cpu round %d: %s" % (rnd, ", ".join(
            "%s %.2f%% + server %.2f%%" % (n, v["cpu_percent"], v["server_cpu_percent"])
            for n, v in r.items())))
    return out


def video_test(players, ctx, rounds):
    """Each player plays the HLS video alone in its own window; the order alternates."""
    out = []
    for rnd in range(rounds):
        order = players if rnd % 2 == 0 else players[::-1]
        r = {}
        for p in order:
            try:
                r.update(play_and_measure([p], ctx, True, VIDEO_SETTLE, VIDEO_SECONDS))
            except (RunError, subprocess.SubprocessError, OSError) as e:
                log("  video round %d %s: %s" % (rnd, p.name, e))
        out.append(r)
        log("  video round %d: %s" % (rnd, ", ".join(
            "%s %.2f%% %d kB" % (n, v["cpu_percent"], v["VmRSS"]) for n, v in r.items())))
    return out


# ---------------------------------------------------------------------------------------------
# Report


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ratio(a, b):
    return a / b if a is not None and b else None


def fmt(v, digits=1):
    return "-" if v is None else "%.*f" % (digits, v)


def paired(rounds, key, peer, peer_key=None):
    """For each Quenvox build, the median over rounds of its figure divided by the peer's (by
    default the same figure), with their range and count."""
    peer_key = peer_key or key
    out = {"peer": peer if peer_key == key else "%s's %s" % (peer, peer_key)}
    for a in sorted({n for r in rounds for n in r if n.startswith("quenvox")}):
        rs = [r[a][key] / r[peer][peer_key] for r in rounds
              if a in r and peer in r and r[peer][peer_key]]
        out[a] = {"median": med(rs), "range": [min(rs), max(rs)] if rs else None,
                  "rounds": len(rs)}
    return out


def best_peer(values):
    peers = {n: v for n, v in values.items() if not n.startswith("quenvox") and v is not None}
    if not peers:
        return None, None
    name = min(peers, key=peers.get)
    return name, peers[name]


# The goals the table is judged on: figure -> (goal, highest ratio, which ratio).
GOALS = {
    "exec -> its windows": ("start <= 0.80 x the best peer (Audacious)", 0.80, "best"),
    "idle memory (RSS, 5 s after)": ("idle memory <= 0.95 x the best peer (Audacious)", 0.95,
                                     "best"),
    "first station (peers: a later one)": ("first station <= 1.00 x mpv's later request", 1.0,
                                           "paired"),
    "CPU playing the MP3 stream, alone": ("audio CPU <= VLC (player alone)", 1.0, "paired"),
    "desktop set-up, probe closed: the player and the sound server":
        ("desktop audio CPU with the sound server <= VLC", 1.0, "paired"),
    "desktop set-up, a 5-ms recorder on the sink: the player and the sound server":
        ("the same with a 5-ms recorder on the sink <= VLC", 1.0, "paired"),
    "CPU playing HLS video": ("HLS CPU <= 0.85 x mpv", 0.85, "paired"),
    "memory playing HLS video (RSS)": ("HLS memory <= 1.10 x mpv (its default output)", 1.1,
                                       "paired"),
    "memory playing HLS video (RSS), against mpv's x11 output":
        ("HLS memory <= 1.10 x mpv with the x11 output", 1.1, "paired"),
}


def summarise(report):
    """The table's rows: each figure's median per player, Quenvox's ratio to the best peer, and
    the paired ratio the figure is judged on."""
    rows = []

    def row(label, unit, values, pair=None, digits=1):
        name, best = best_peer(values)
        rows.append({"figure": label, "unit": unit, "values": values, "best_peer": name,
                     "ratio_to_best": {n: ratio(v, best) for n, v in values.items()
                                       if n.startswith("quenvox")},
                     "paired": pair, "digits": digits})

    if "start" in report:
        s = report["start"]
        row("exec -> its windows", "ms", {n: v["start_ms"] for n, v in s.items()})
        row("idle memory (RSS, %.0f s after)" % IDLE_SETTLE, "MB",
            {n: v["rss_kb"] / 1024 if v["rss_kb"] else None for n, v in s.items()})
    if "audio" in report:
        a = report["audio"]
        names = sorted({n for r in a for n in r})
        for key, label in (("first", "play request -> first audio, first station"),
                           ("later", "play request -> first audio, a later station")):
            values = {n: med([r[n][key] for r in a if n in r]) for n in names}
            row(label, "ms", values, paired(a, key, "mpv"), 0)
        # mpv's first request also pays for its own first start of playback; its later one is
        # the running player's figure the first station is held to as well.
        row("first station (peers: a later one)", "ms",
            {n: med([r[n]["first" if n.startswith("quenvox") else "later"] for r in a if n in r])
             for n in names}, paired(a, "first", "mpv", "later"), 0)
    for key, _, how in CPU_TESTS:
        if key not in report:
            continue
        c = report[key]
        names = sorted({n for r in c for n in r})
        row("CPU playing the MP3 stream, %s" % how, "% core",
            {n: med([r[n]["cpu_percent"] for r in c if n in r]) for n in names},
            paired(c, "cpu_percent", "vlc"), 2)
        row("wake-ups playing the MP3 stream, %s" % how, "/s",
            {n: med([r[n]["wakeups_per_s"] for r in c if n in r]) for n in names},
            paired(c, "wakeups_per_s", "vlc"), 0)
    for test, _, how in DESKTOP_TESTS:
        if test not in report:
            continue
        c = report[test]
        names = sorted({n for r in c for n in r})
        for key, label, digits in (
                ("cpu_percent", "the player's process tree", 2),
                ("server_cpu_percent", "the sound server meanwhile", 2),
                ("with_server_percent", "the player and the sound server", 2),
                ("wakeups_per_s", "the player's wake-ups", 0),
                ("server_wakeups_per_s", "the sound server's wake-ups", 0)):
            row("desktop set-up, %s: %s" % (how, label), "/s" if digits == 0 else "% core",
                {n: med([r[n][key] for r in c if n in r]) for n in names},
                paired(c, key, "vlc-desktop"), digits)
    if "video" in report:
        v = report["video"]
        names = sorted({n for r in v for n in r})
        row("CPU playing HLS video", "% core",
            {n: med([r[n]["cpu_percent"] for r in v if n in r]) for n in names},
            paired(v, "cpu_percent", "mpv"), 2)
        memory = {n: med([r[n]["VmRSS"] / 1024 for r in v if n in r]) for n in names}
        row("memory playing HLS video (RSS)", "MB", memory, paired(v, "VmRSS", "mpv"))
        row("memory playing HLS video (RSS), against mpv's x11 output", "MB", memory,
            paired(v, "VmRSS", "mpv-x11"))
    return rows


def print_table(report):
    lines = ["Quenvox against other players (medians; runs alternate within one run):"]
    for r in report["rows"]:
        d = r["digits"]
        ours = sorted(n for n in r["values"] if n.startswith("quenvox"))
        peers = ", ".join("%s %s" % (n, fmt(v, d)) for n, v in sorted(
            r["values"].items(), key=lambda kv: (kv[1] is None, kv[1] or 0))
            if not n.startswith("quenvox"))
        lines.append("  %s (%s): %s" % (r["figure"], r["unit"], peers))
        for n in ours:
            line = "    %-13s %8s   / best peer (%s) %s" % (
                n, fmt(r["values"][n], d), r["best_peer"] or "-",
                fmt(r["ratio_to_best"].get(n), 2))
            p = (r["paired"] or {}).get(n)
            if p and p["rounds"]:
                line += "   paired / %s %s (%s-%s, %d rounds)" % (
                    r["paired"]["peer"], fmt(p["median"], 2), fmt(p["range"][0], 2),
                    fmt(p["range"][1], 2), p["rounds"])
            lines.append(line)
    threads = [(key, how, CPU_SECONDS, ["by_thread_s"]) for key, _, how in CPU_TESTS]
    threads += [(key, "desktop set-up, " + how, DESKTOP_CPU_SECONDS,
                 ["by_thread_s", "server_by_thread_s"]) for key, _, how in DESKTOP_TESTS]
    for key, how, seconds, parts in threads:
        if not report.get(key) or not report[key][0]:
            continue
        lines.append("  CPU by thread, %s (ms over %.0f s, first round):" % (how, seconds))
        for n, v in report[key][0].items():
            for part in parts:
                lines.append("    %-13s %s%s" % (
                    n, "sound server: " if part.startswith("server") else "", ", ".join(
                        "%s %.0f" % (t, sec * 1000) for t, sec in sorted(
                            v[part].items(), key=lambda kv: -kv[1]) if sec >= 0.001)))
    print("\n".join(lines), flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dist", default="build/dist", help="Quenvox's runnable tree")
    ap.add_argument("--baseline", help="another runnable tree (e.g. main's), run as quenvox-main "
                    "beside the first in every test")
    ap.add_argument("--rounds", type=int, default=9, help="rounds of the start/memory test")
    ap.add_argument("--audio-rounds", type=int, default=7, help="rounds of the first-audio test")
    ap.add_argument("--cpu-rounds", type=int, default=5, help="rounds of the audio CPU test")
    ap.add_argument("--video-rounds", type=int, default=3, help="rounds of the video test")
    ap.add_argument("--desktop-rounds", type=int, default=7,
                    help="rounds of the audio CPU test on the desktop set-up")
    ap.add_argument("--desktop-peers", default="vlc-desktop,audacious,mpv",
                    help="the players measured beside Quenvox on the desktop set-up")
    ap.add_argument("--reach", type=float, default=0.3,
                    help="s the pointer rests on Quenvox's list before the first double click")
    ap.add_argument("--skip", default="",
                    help="comma-separated: start,audio,cpu,cpu-together,desktop,"
                    "desktop-recording,video")
    ap.add_argument("--json", help="also write the figures as JSON to this file")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    args = ap.parse_args()
    skip = set(filter(None, args.skip.split(",")))

    dist = os.path.abspath(args.dist)
    if not os.access(os.path.join(dist, "quenvox"), os.X_OK):
        sys.exit("no executable %s/quenvox: build first" % dist)
    ensure_packages()

    ours = [Quenvox(dist, args.reach)]
    if args.baseline:
        ours.append(Quenvox(args.baseline, args.reach, "quenvox-main"))
    aud, qmmp, vlc, mpv, gv = Audacious(), Qmmp(), Vlc(), Mpv(), Goodvibes()
    report = {"dist": dist, "settings": {
        "display": "Xvfb 1280x800x24, -nolisten tcp, no window manager",
        "sound": "private PulseAudio, one null sink; first audio read at its monitor",
        "home": "fresh temporary HOME per run; a private session bus for Audacious, Goodvibes",
        "reach_s": args.reach, "idle_settle_s": IDLE_SETTLE, "cpu_seconds": CPU_SECONDS,
        "video_seconds": VIDEO_SECONDS,
    }}
    workdir = tempfile.mkdtemp(prefix="quenvox-compare-")
    os.chmod(workdir, 0o755)  # a player running as nobody reaches its HOME inside
    streams = None
    try:
        with Xvfb(workdir) as xv, SoundServer(workdir) as sound:
            watcher = MapWatcher(xv.display)
            try:
                streams = StreamServer(workdir)
                ctx = Context(workdir, xv.display, watcher, sound, streams)
                if "start" not in skip:
                    players = ours + [aud, qmmp, vlc, gv]
                    log("seeding the other players' plugin caches")
                    aud.make_seed(ctx)
                    qmmp.make_seed(ctx)
                    report["start"] = start_test(players, ctx, args.rounds)
                elif not {"audio", "cpu", "cpu-together", "desktop", "desktop-recording"} <= skip:
                    aud.make_seed(ctx)
                if "audio" not in skip:
                    report["audio"] = first_audio_test(ours + [mpv, vlc, aud, gv], ctx,
                                                       args.audio_rounds)
                for key, together, _ in CPU_TESTS:
                    if key.replace("_", "-") not in skip:
                        report[key] = cpu_test(ours + [vlc, mpv, aud, gv], ctx, args.cpu_rounds,
                                               together)
                peers = {p.name: p for p in (VlcDesktop(), aud, mpv, gv, qmmp)}
                for key, recording, _ in DESKTOP_TESTS:
                    if key.replace("_", "-") not in skip:
                        report[key] = desktop_cpu_test(
                            ours + [peers[n] for n in args.desktop_peers.split(",") if n],
                            ctx, args.desktop_rounds, recording)
                if "video" not in skip:
                    report["video"] = video_test(ours + [mpv, MpvX11(), vlc], ctx,
                                                 args.video_rounds)
            finally:
                watcher.close()
                if streams:
                    streams.close()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    report["rows"] = summarise(report)
    goals = {}
    for r in report["rows"]:
        if r["figure"] not in GOALS:
            continue
        goal, limit, how = GOALS[r["figure"]]
        if how == "paired":
            ratio_ = ((r["paired"] or {}).get("quenvox") or {}).get("median")
        else:  # the start test's figures: medians against the best peer's
            ratio_ = r["ratio_to_best"].get("quenvox")
        goals[goal] = ratio_ is not None and ratio_ <= limit
    report["goals"] = goals
    print_table(report)
    for goal, ok in goals.items():
        print("  goal %-58s %s" % (goal, "met" if ok else "MISSED"))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2, ensure_ascii=False)
    if args.strict and not all(goals.values()):
        sys.exit(1)


if __name__ == "__main__":
    main()
