"""The real program under Xvfb with a tray host: open a generated audio file from the menu,
see it playing in the status line and the tray tip, use the tray icon, close and find the
window position saved."""

import os
import subprocess
import tempfile
import time
import unittest

from Xlib import X

from desktop import Desktop, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=1
hide=1
vol=50
left=100
top=100
"""


class MainWindowEndToEnd(unittest.TestCase):
    def setUp(self):
        self.media = tempfile.mkdtemp(prefix="quenvox-media-")
        self.tone = os.path.join(self.media, "tone.mp3")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=60",
                        "-ac", "2", "-b:a", "128k", self.tone], check=True, timeout=60)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.media])

    def program_windows(self, desktop):
        return [w for w in desktop.windows_of_class("quenvox", visible_only=True)
                if w.get_attributes().override_redirect == 0]

    def test_open_play_tray_and_close(self):
        with Desktop(tray=True) as desktop:
            program = Program(desktop, dist_dir(), CONFIG).start()
            try:
                main = wait_until(lambda: desktop.windows_named("Quenvox", visible_only=True))
                self.assertTrue(main, "the main window is shown")
                main = main[0]

                # The tray host has embedded the program's icon.
                icon = wait_until(lambda: desktop.tray_icon("quenvox"), 15)
                self.assertIsNotNone(icon, "the tray icon is embedded")
                self.assertTrue(program.traced("tray", "Quenvox"))

                # Open the file from the pop-up menu's Open item.
                before = {w.id for w in self.program_windows(desktop)}
                desktop.xdotool("mousemove", "--window", main.id, 150, 100, "click", "3")
                time.sleep(0.5)
                desktop.xdotool("key", "o")
                dialog = wait_until(lambda: [w for w in self.program_windows(desktop)
                                             if w.id not in before])
                self.assertTrue(dialog, "the open-file dialog is shown")
                time.sleep(0.5)
                desktop.xdotool("type", "--delay", "10", self.tone)
                desktop.xdotool("key", "Return")

                playing = " 正在播放  tone.mp3"
                self.assertTrue(wait_until(lambda: program.traced("status", playing), 20),
                                program.trace())
                self.assertTrue(program.traced("tray", "Quenvox\\n正在播放:tone.mp3"), program.trace())
                self.assertEqual(program.config("Notelist", "1"), self.tone)
                self.assertEqual(program.config("main", "Openlist"), self.media)

                # A left click on the icon hides both windows, another shows them again.
                geometry = icon.get_geometry()
                x, y = geometry.width // 2, geometry.height // 2
                desktop.xdotool("mousemove", "--window", icon.id, x, y, "click", "1")
                self.assertTrue(wait_until(lambda: not desktop.windows_named("Quenvox", visible_only=True), 10))
                time.sleep(1)  # not a double click
                desktop.xdotool("mousemove", "--window", icon.id, x, y, "click", "1")
                self.assertTrue(wait_until(lambda: desktop.windows_named("Quenvox", visible_only=True), 10))
                time.sleep(1)
                # A right click pops up the menu.
                desktop.xdotool("mousemove", "--window", icon.id, x, y, "click", "3")
                menu = wait_until(lambda: [w for w in desktop.windows_of_class("quenvox", visible_only=True)
                                           if w.get_attributes().override_redirect], 10)
                self.assertTrue(menu, "the tray's menu is shown")
                desktop.xdotool("key", "Escape")

                # Move, then close: with hide=1 the program ends and keeps its position.
                program.end_after_move(self, main, 300, 200, lambda: desktop.close_window(main))
            finally:
                program.stop()

    def test_an_empty_product_name_leaves_the_title_bar_blank(self):
        with Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), "[Main]\nSoftName=\n").start()
            try:
                lists = wait_until(lambda: desktop.windows_named("播放列表...", visible_only=True))
                self.assertTrue(lists, "the station list window is shown")
                # The other top-level window (its parent is the root or a window manager's
                # frame); native child windows carry titles nobody sees.
                def top_level(w):
                    parent = w.query_tree().parent
                    return parent.id == desktop.x.screen().root.id or \
                        "quenvox" not in (parent.get_wm_class() or ())
                main = wait_until(lambda: [w for w in self.program_windows(desktop)
                                           if w.id != lists[0].id and top_level(w)])
                self.assertEqual(len(main), 1, "the main window is shown")
                self.assertEqual(desktop.title(main[0]).strip(), "")
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
