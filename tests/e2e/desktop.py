"""A throwaway X desktop for end-to-end tests: Xvfb, the openbox window manager when asked for,
the trayer tray host, and the program run from a copy of its runnable tree. Every process started
here is ended here, by its PID."""

import json
import os
import pwd
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import Xlib.error
from Xlib import X, display as xdisplay, protocol

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(os.path.dirname(HERE), "fixtures")
# Settings a test starts the player with when its windows and tray are not what it looks at:
# simple mode, no tray icon, hidden to the tray on close, at a known place.
QUIET_CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=0
hide=1
vol=50
left=100
top=100
"""


def wait_until(predicate, timeout=20.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


class Desktop:
    """Xvfb on a free display number, with a tray host: a user session of its own, whose runtime
    folder (the player's single-instance lock), XDG settings folders and session bus address are
    its own, so that tests running at once or programs left over never meet. The display number is
    chosen by Xvfb itself (-displayfd), which takes it under its lock file: two desktops started at
    the same moment get different ones.

    Without a window manager a window's frame is its client area; under one, the frame adds a
    title bar and borders, and the manager decides where windows go and which ones it owns. The
    tests of windows run both ways: bare, and under openbox (`wm="openbox"`, or
    QUENVOX_E2E_WM=openbox in the environment for every desktop of a run) with
    tests/fixtures/openbox-rc.xml."""

    def __init__(self, tray=True, user=None, wm=None):
        """`user`: when run as root, the programs started through `run_as` run as this user,
        who owns the session's folders. `wm`: "openbox" or "" (none); by default
        QUENVOX_E2E_WM's."""
        self.tray = tray
        self.user = user
        self.wm = os.environ.get("QUENVOX_E2E_WM", "") if wm is None else wm
        if self.wm not in ("", "openbox"):
            raise ValueError(f"unknown window manager {self.wm!r}")
        self.run_as = []
        self.procs = []

    def __enter__(self):
        self.session = tempfile.mkdtemp(prefix="quenvox-session-")
        folders = {name: os.path.join(self.session, name) for name in ("runtime", "config", "data", "cache")}
        for folder in folders.values():
            os.mkdir(folder, 0o700)
        # No bus unless a test starts one: players in other sessions never share a bus name.
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb",
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={folders['runtime']}/bus",
                        XDG_RUNTIME_DIR=folders["runtime"], XDG_CONFIG_HOME=folders["config"],
                        XDG_DATA_HOME=folders["data"], XDG_CACHE_HOME=folders["cache"])
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DISPLAY", None)
        if self.user and os.geteuid() == 0:
            entry = pwd.getpwnam(self.user)
            os.chmod(self.session, 0o755)
            for folder in folders.values():
                os.chown(folder, entry.pw_uid, entry.pw_gid)
            self.env["HOME"] = folders["data"]
            self.run_as = ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}",
                           "--clear-groups", "--"]
        self.x = None
        try:
            self.name = ":" + self._start_xvfb()
            self.env["DISPLAY"] = self.name
            self.x = xdisplay.Display(self.name)
            if self.wm:
                self._start_openbox()
            if self.tray:
                self._start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                             "--height", "32", "--SetDockType", "false", "--transparent", "false"])
                wait_until(lambda: self.windows_named("panel") or self.windows_of_class("trayer"), 10)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self.x:
            self.x.close()
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(self.session, ignore_errors=True)

    def _start(self, argv, pass_fds=()):
        p = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, pass_fds=pass_fds)
        self.procs.append(p)
        return p

    def _start_xvfb(self):
        """Starts Xvfb on the first display number free on this machine and returns the number,
        which Xvfb writes to a pipe once it accepts connections."""
        number_out, number_in = os.pipe()
        try:
            self._start(["Xvfb", "-displayfd", str(number_in), "-screen", "0", "1280x800x24",
                         "-nolisten", "tcp"], pass_fds=(number_in,))
        finally:
            os.close(number_in)
        with os.fdopen(number_out, "rb") as reply:
            deadline = time.monotonic() + 20
            number = b""
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                if not select.select([reply], [], [], deadline - time.monotonic())[0]:
                    break
                chunk = os.read(reply.fileno(), 16)
                if not chunk:  # Xvfb ended
                    break
                number += chunk
        if not number.strip().isdigit():
            raise RuntimeError("Xvfb did not start")
        return number.strip().decode()

    def _start_openbox(self):
        """Starts openbox with the tests' configuration and returns once it manages the screen:
        the root window names its check window, and the check window names itself."""
        wm = self._start(["openbox", "--config-file", os.path.join(FIXTURES, "openbox-rc.xml")])
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")

        def managing():
            if wm.poll() is not None:
                raise RuntimeError("openbox ended")
            on_root = self.x.screen().root.get_full_property(check, X.AnyPropertyType)
            if not on_root:
                return False
            child = self.x.create_resource_object("window", on_root.value[0])
            try:
                on_child = child.get_full_property(check, X.AnyPropertyType)
            except Xlib.error.XError:  # a check window left by a manager that ended
                return False
            return bool(on_child) and on_child.value[0] == on_root.value[0]

        if not wait_until(managing, 20):
            raise RuntimeError("openbox did not take the screen")

    def frame_of(self, window):
        """The window manager's frame around a client window (the client itself when bare): the
        child of the root window that holds it."""
        root = self.x.screen().root
        while True:
            parent = window.query_tree().parent
            if parent == root or parent.id == root.id:
                return window
            window = parent

    def outer_geometry(self, window):
        """(x, y, width, height) of the window's frame on the screen."""
        g = self.frame_of(window).get_geometry()
        return g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width

    def client_geometry(self, window):
        """(x, y, width, height) of the client area on the screen."""
        g = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def net_wm_state(self, window):
        """The names of the window's _NET_WM_STATE atoms."""
        return self.atom_names(window, "_NET_WM_STATE")

    def atom_names(self, window, prop):
        """The names of the atoms in the window's property `prop` (a list of atoms)."""
        value = window.get_full_property(self.x.intern_atom(prop), X.AnyPropertyType)
        return {self.x.get_atom_name(a) for a in (value.value if value else [])}

    def cardinals(self, window, prop):
        """The numbers in the window's property `prop`, empty when it has none."""
        value = window.get_full_property(self.x.intern_atom(prop), X.AnyPropertyType)
        return list(value.value) if value else []

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=20).stdout.split()

    def _all_windows(self, w=None):
        w = w or self.x.screen().root
        try:
            children = w.query_tree().children
        except Xlib.error.XError:  # gone while we looked (a menu closing)
            return
        for child in children:
            yield child
            yield from self._all_windows(child)

    def title(self, window):
        """The text a window manager shows in the window's title bar."""
        return window.get_full_text_property(self.x.intern_atom("_NET_WM_NAME")) or window.get_wm_name()

    def windows_named(self, name, visible_only=False):
        found = []
        for w in self._all_windows():
            try:
                if self.title(w) == name and (not visible_only or w.get_attributes().map_state == X.IsViewable):
                    found.append(w)
            except Xlib.error.XError:
                pass
        return found

    def windows_of_class(self, cls, visible_only=False):
        found = []
        for w in self._all_windows():
            try:
                c = w.get_wm_class()
                if c and cls in c and (not visible_only or w.get_attributes().map_state == X.IsViewable):
                    found.append(w)
            except Xlib.error.XError:
                pass
        return found

    def shown(self, window):
        """Whether the window is mapped: a check that holds whatever title it has now."""
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Xlib.error.XError:
            return False

    def tray_icon(self, wm_class):
        """The window a tray host embeds for a program of this class, or None."""
        for host in self.windows_of_class("trayer"):
            for w in self._all_windows(host):
                c = w.get_wm_class()
                if c and wm_class in c:
                    return w
        return None

    def close_window(self, window):
        """Asks a window to close, as a window manager's close box does."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()

    def close_message(self, title, timeout=10):
        """Closes the message box of that title once it shows; whether it showed and went."""
        box = wait_until(lambda: self.windows_named(title, visible_only=True), timeout)
        if not box:
            return False
        self.close_window(box[0])
        return bool(wait_until(lambda: not self.windows_named(title, visible_only=True), timeout))

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=20)


class Program:
    """The player, run from a copy of build/dist with the given config.ini (GBK). `time_scale`,
    for a test that waits out the program's network bounds (opening a station, the network and
    download timeouts, the reconnect back-off): every such bound is multiplied by it
    (QUENVOX_TEST_TIME_SCALE, see src/core/wait_bounds.h)."""

    def __init__(self, desktop, dist, config_text, time_scale=None):
        self.desktop = desktop
        self.time_scale = time_scale
        self.dir = tempfile.mkdtemp(prefix="quenvox-e2e-")
        shutil.copytree(dist, self.dir, dirs_exist_ok=True)
        with open(self.config_path, "wb") as f:
            f.write(config_text.replace("\n", "\r\n").encode("gbk"))
        self.trace_path = os.path.join(self.dir, "trace.log")

    @property
    def config_path(self):
        return os.path.join(self.dir, "config.ini")

    def _launch(self, args=(), cwd=None):
        return launch_player(self.desktop, os.path.join(self.dir, "quenvox"), self.trace_path,
                             self.time_scale, args, cwd)

    def start(self):
        self.proc = self._launch()
        return self

    def write_radio_list(self, stations):
        """data/radio.ini with one category holding (name, address) pairs."""
        lines = ["[测试]"] + [f"{name}={address}" for name, address in stations]
        with open(os.path.join(self.dir, "data", "radio.ini"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))

    def windows(self, test):
        """The main window and the station list window, once both are shown."""
        main = wait_until(lambda: self.desktop.windows_named("Quenvox", visible_only=True))
        lists = wait_until(lambda: self.desktop.windows_named("播放列表...", visible_only=True))
        test.assertTrue(main and lists, "both windows are shown")
        time.sleep(0.5)
        return main[0], lists[0]

    def play_first_station(self, lists):
        """A double click on the first row of the station list, right of the categories."""
        self.desktop.xdotool("mousemove", "--window", lists.id, 150, 29, "click", "--repeat", "2",
                             "--delay", "80", "1")

    def start_again(self, timeout=20, args=(), cwd=None):
        """Starts the program once more in the same session (with `args`, in the folder `cwd`)
        and returns its exit code: a later start must end by itself."""
        proc = self._launch(args, cwd)
        try:
            return proc.wait(timeout)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def trace(self):
        return read_trace(self.trace_path)

    def traced(self, what, text):
        return (what, text) in self.trace()

    def config(self, section, key):
        return read_config(self.config_path, section, key)

    def end_after_move(self, test, window, x, y, end):
        """Moves the window's client area to x, y, ends the program with `end()`, and checks it
        went with exit code 0 and its position saved: where its frame is (without a window
        manager the client area)."""
        self.desktop.xdotool("windowmove", window.id, x, y)
        test.assertTrue(wait_until(lambda: self.desktop.client_geometry(window)[:2] == (x, y), 10))
        time.sleep(0.5)
        left, top = self.desktop.outer_geometry(window)[:2]
        end()
        test.assertEqual(self.wait(20), 0)
        test.assertEqual(self.config("main", "left"), str(left))
        test.assertEqual(self.config("main", "top"), str(top))

    def wait(self, timeout=20):
        return self.proc.wait(timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def launch_player(desktop, executable, trace_path, time_scale=None, args=(), cwd=None):
    """Starts the player in the desktop's session (as its user), with null audio and video, and
    its network bounds multiplied by `time_scale` when one is given; `args` are its command line,
    `cwd` its working folder."""
    env = dict(desktop.env, QUENVOX_AUDIO_OUTPUT="null", QUENVOX_VIDEO_OUTPUT="null",
               QUENVOX_TRACE=trace_path, LANG="C.UTF-8")
    env.pop("QUENVOX_TEST_TIME_SCALE", None)
    if time_scale is not None:
        env["QUENVOX_TEST_TIME_SCALE"] = str(time_scale)
    return subprocess.Popen([*desktop.run_as, executable, *args], env=env, cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_trace(path):
    """The lines of a QUENVOX_TRACE file as (what, text) pairs."""
    try:
        with open(path, encoding="utf-8") as f:
            return [tuple(line.rstrip("\n").split("\t", 1)) for line in f]
    except FileNotFoundError:
        return []


def read_config(path, section, key):
    """First matching key of the first matching section of a GBK INI file, names in any case."""
    with open(path, "rb") as f:
        lines = f.read().decode("gb18030", "replace").splitlines()
    current = None
    seen = set()
    for line in lines:
        s = line.strip()
        if s.startswith("[") and "]" in s:
            name = s[1:s.rindex("]")].strip().lower()
            current = None if name in seen else name
            seen.add(name)
        elif current == section.lower() and "=" in s:
            k, v = s.split("=", 1)
            if k.strip().lower() == key.lower():
                return v.strip()
    return ""


class SessionBus:
    """A private D-Bus session bus for a with block."""

    def __enter__(self):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                     stdout=subprocess.PIPE, text=True)
        self.address = self.proc.stdout.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


class LoopbackProcess:
    """A loopback server script (started as /usr/bin/python3 SCRIPT ARGS --parent-pid PID) for a
    with block: it prints its port on its first line and ends with this process."""

    def __init__(self, script, *args):
        self.command = ["/usr/bin/python3", script, *args, "--parent-pid", str(os.getpid())]

    def __enter__(self):
        self.proc = subprocess.Popen(self.command, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.proc.stdout.readline().split()[1])
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}{path}"


class LoopbackStreams(LoopbackProcess):
    """The tests' loopback stream server (tests/fixtures/loopback_server.py) for a with block; it
    ends by itself after `lifetime` seconds."""

    def __init__(self, lifetime=300):
        super().__init__(os.path.join(FIXTURES, "loopback_server.py"), "--lifetime", str(lifetime))

    def control(self, path, action):
        """Makes later requests for `path` behave as `action` says (see loopback_server.py)."""
        request = urllib.request.Request(self.url("/_control"), method="POST",
                                         data=json.dumps({"path": path, "action": action}).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=5) as answer:
            answer.read()

    def requests(self):
        """The request targets (path and query) the server has seen, in arrival order."""
        with urllib.request.urlopen(self.url("/_requests"), timeout=5) as answer:
            return json.loads(answer.read())


def dist_dir():
    return os.environ.get("QUENVOX_DIST_DIR") or sys.argv[1]
