"""The real program under Xvfb against the vendor web server (scripts/serve-vendor.py serving the
repository's server/ folder on loopback): the advertisement link rotates through the shipped
announcements, the help menu's update check asks about the newer version, and the about window
opens from the menu and closes with OK."""

import os
import shutil
import time
import unittest

from desktop import Desktop, HERE, LoopbackProcess, Program, dist_dir, wait_until

REPO = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))

# Installed version 0.9: the server's up.ini is newer.
CONFIG = """[Main]
SoftName=Quenvox
Ver=0.9.0
update=0.9
moshi=1
ico=0
hide=1
vol=50
left=100
top=100
Server={server}
"""


def served_titles():
    with open(os.path.join(REPO, "server", "ombrel", "AD.ini"), "rb") as f:
        lines = f.read().decode("gbk").split("\r\n")
    return {line.split("=", 1)[0] for line in lines if "=" in line}


class VendorServer(LoopbackProcess):
    """scripts/serve-vendor.py on a free loopback port, ended with this process."""

    def __init__(self):
        super().__init__(os.path.join(REPO, "scripts", "serve-vendor.py"), "--port", "0")

    @property
    def base(self):
        return self.url()


class OnlineEndToEnd(unittest.TestCase):
    def ads(self, program):
        return [text for what, text in program.trace() if what == "ad"]

    def open_help_item(self, desktop, main, key):
        desktop.xdotool("mousemove", "--window", main.id, 150, 100, "click", "3")
        time.sleep(0.5)
        # Two items answer to H: the first, help, is highlighted and opened with Right.
        desktop.xdotool("key", "h")
        time.sleep(0.3)
        desktop.xdotool("key", "Right")
        time.sleep(0.3)
        desktop.xdotool("key", key)

    def test_announcements_update_check_and_about(self):
        with VendorServer() as server, Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), CONFIG.format(server=server.base))
            shutil.copy(os.path.join(REPO, "dist", "data", "ad.ini"),
                        os.path.join(program.dir, "data", "ad.ini"))
            program.start()
            try:
                main = wait_until(lambda: desktop.windows_named("Quenvox", visible_only=True))
                lists = wait_until(lambda: desktop.windows_named("播放列表...", visible_only=True))
                self.assertTrue(main and lists, "both windows are shown")
                main = main[0]

                # The first announcement comes with the window, the next one five seconds later.
                self.assertTrue(wait_until(lambda: self.ads(program), 10), program.trace())
                self.assertTrue(wait_until(lambda: len(self.ads(program)) >= 2, 6.5),
                                program.trace())
                titles = served_titles()
                for caption in self.ads(program):
                    self.assertIn(caption, titles)

                # Help > Check for updates: the server has 1.0, the program 0.9.
                self.open_help_item(desktop, main, "u")
                question = ("message", "提示|有新版本,是否立即升级？")
                self.assertTrue(wait_until(lambda: question in program.trace(), 15),
                                program.trace())
                box = wait_until(lambda: desktop.windows_named("提示", visible_only=True), 10)
                self.assertTrue(box, "the question is shown")
                desktop.xdotool("windowfocus", box[0].id)
                desktop.xdotool("key", "Escape")  # No: nothing is opened
                self.assertTrue(wait_until(
                    lambda: not desktop.windows_named("提示", visible_only=True), 10))

                # Help > About, then OK.
                self.open_help_item(desktop, main, "a")
                about = wait_until(lambda: desktop.windows_named("关于...", visible_only=True), 10)
                self.assertTrue(about, "the about window is shown")
                time.sleep(0.3)
                desktop.xdotool("mousemove", "--window", about[0].id, 317, 223, "click", "1")
                self.assertTrue(wait_until(
                    lambda: not desktop.windows_named("关于...", visible_only=True), 10))

                desktop.close_window(main)
                self.assertEqual(program.wait(20), 0)
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
