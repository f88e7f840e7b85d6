"""The installed program: `cmake --install` to a temporary prefix lays out the standard tree, whose
desktop entry and AppStream metainfo validate. Run as a user who cannot write the program's folder
(nobody, when the test runs as root) — the installed tree, and a read-only copy of the runnable
tree — the player keeps its settings and lists in that user's XDG folders, copied from the shipped
ones on first start, plays a station from the copied list (the engine module is found) and saves
its window position there on exit."""

import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from desktop import (Desktop, LoopbackStreams, dist_dir, launch_player, read_config, read_trace,
                     wait_until)

APP_ID = "org.quenvox.Quenvox"
CONFIG = """[Main]
SoftName=Quenvox
DefaultSkin=/skin/经典.she
moshi=1
ico=0
vol=50
"""


def write_gbk(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("gbk"))


def contents(paths):
    found = {}
    for path in paths:
        with open(path, "rb") as f:
            found[path] = f.read()
    return found


def make_read_only(tree):
    os.chmod(tree, 0o755)
    subprocess.run(["chmod", "-R", "a+rX,a-w", tree], check=True)


class InstalledEndToEnd(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quenvox-install-")
        os.chmod(self.work, 0o755)

    def tearDown(self):
        subprocess.run(["chmod", "-R", "u+w", self.work])
        shutil.rmtree(self.work, ignore_errors=True)

    def install(self):
        prefix = os.path.join(self.work, "prefix")
        subprocess.run(["cmake", "--install", os.path.dirname(dist_dir()), "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        return prefix

    def test_installed_tree(self):
        prefix = self.install()
        share = os.path.join(prefix, "share")
        expected = ["bin/quenvox", "share/quenvox/config.ini", "share/quenvox/data/radio.ini",
                    "share/quenvox/data/tv.ini", "share/quenvox/skin/经典.she",
                    "share/quenvox/server/ombrel/1.htm", f"share/applications/{APP_ID}.desktop",
                    f"share/metainfo/{APP_ID}.metainfo.xml",
                    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg", "share/doc/quenvox/copyright",
                    "share/doc/quenvox/changelog.Debian.gz", "share/man/man1/quenvox.1.gz"]
        expected += [f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 32, 48, 64, 128, 256)]
        for path in expected:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        for module in ("libquenvox-mpv.so", "libquenvox-net.so"):
            self.assertEqual(len(glob.glob(os.path.join(prefix, "lib*", "**", "quenvox", module),
                                           recursive=True)), 1, module)
        for check in (["desktop-file-validate", f"{share}/applications/{APP_ID}.desktop"],
                      ["appstreamcli", "validate", "--no-net", f"{share}/metainfo/{APP_ID}.metainfo.xml"]):
            result = subprocess.run(check, capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        # The shipped list names a loopback station; the user gets it with the first start.
        write_gbk(os.path.join(share, "quenvox", "config.ini"), CONFIG)
        self.run_as_user(os.path.join(prefix, "bin", "quenvox"), os.path.join(share, "quenvox"))

    def test_read_only_runnable_tree(self):
        tree = os.path.join(self.work, "dist")
        shutil.copytree(dist_dir(), tree)
        write_gbk(os.path.join(tree, "config.ini"), CONFIG)
        self.run_as_user(os.path.join(tree, "quenvox"), tree)

    def run_as_user(self, executable, shipped):
        with LoopbackStreams() as streams, Desktop(tray=False, user="nobody") as desktop:
            station = streams.url("/stream.mp3?title=Installed")
            write_gbk(os.path.join(shipped, "data", "radio.ini"), f"[测试]\n测试电台={station}\n")
            make_read_only(os.path.dirname(executable))
            make_read_only(shipped)
            before = contents(p for p in glob.glob(f"{shipped}/**", recursive=True)
                              if os.path.isfile(p))
            trace = os.path.join(desktop.session, "data", "trace.log")
            proc = launch_player(desktop, executable, trace)
            try:
                lists = wait_until(lambda: desktop.windows_named("播放列表...", visible_only=True))
                main = desktop.windows_named("Quenvox", visible_only=True)
                self.assertTrue(main and lists, "both windows are shown")
                config = os.path.join(desktop.session, "config", "quenvox", "config.ini")
                self.assertEqual(read_config(config, "main", "vol"), "50", "config.ini is seeded")
                self.assertTrue(os.path.isfile(os.path.join(
                    desktop.session, "data", "quenvox", "data", "tv.ini")), "the lists are seeded")
                time.sleep(0.5)

                desktop.xdotool("mousemove", "--window", lists[0].id, 150, 29, "click", "--repeat",
                                "2", "--delay", "80", "1")
                self.assertTrue(wait_until(lambda: ("status", " 正在播放  测试电台") in read_trace(trace), 30),
                                read_trace(trace))
                self.assertEqual(read_config(config, "Notelist", "1"), station)

                desktop.xdotool("windowmove", main[0].id, 230, 150)
                time.sleep(0.5)
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(20), 0)
                self.assertEqual(read_config(config, "main", "left"), "230")
                self.assertEqual(contents(before), before, "the shipped files are unchanged")
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
