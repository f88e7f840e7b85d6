"""The real program under Xvfb with a tray host: while a loopback station plays, closing hides
both windows to the tray and the icon brings them back; then open the settings window from the menu, switch looping on and apply (the engine is given the looping play
count at once), then switch the tray icon off and apply (the icon leaves the tray host and closing
now ends the program)."""

import time
import unittest

from desktop import Desktop, LoopbackStreams, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=1
hide=0
Cycle=0
vol=50
left=100
top=400
"""

# Places in the settings window's client area.
PLAYBACK_TAB = (135, 12)
GENERAL_TAB = (31, 12)
LOOP_BOX = (23, 95)
TRAY_BOX = (217, 55)
APPLY_BUTTON = (340, 241)


class SettingsEndToEnd(unittest.TestCase):
    def click(self, desktop, window, place):
        desktop.xdotool("mousemove", "--window", window.id, *place, "click", "1")
        time.sleep(0.3)

    def test_looping_and_tray_icon_apply_at_once(self):
        with LoopbackStreams() as streams, Desktop(tray=True) as desktop:
            program = Program(desktop, dist_dir(), CONFIG)
            program.write_radio_list([("测试电台", streams.url("/stream.mp3"))])
            program.start()
            try:
                main, lists = program.windows(self)
                self.assertTrue(wait_until(lambda: desktop.tray_icon("quenvox"), 15), "the icon is in the tray")
                program.play_first_station(lists)
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  测试电台"), 30),
                                program.trace())

                # With the icon in the tray, closing hides both windows and playing goes on. The
                # main window is followed by its id: its title changes with the station's titles.
                desktop.close_window(main)
                self.assertTrue(wait_until(lambda: not desktop.shown(main), 10))
                self.assertFalse(desktop.windows_named("播放列表...", visible_only=True))
                self.assertIsNone(program.proc.poll())
                icon = desktop.tray_icon("quenvox")
                desktop.xdotool("mousemove", "--window", icon.id, 5, 5, "click", "1")
                self.assertTrue(wait_until(lambda: desktop.shown(main), 10))
                time.sleep(0.5)

                desktop.xdotool("mousemove", "--window", main.id, 150, 100, "click", "3")
                time.sleep(0.5)
                desktop.xdotool("key", "p")
                settings = wait_until(lambda: desktop.windows_named("Quenvox设置窗口", visible_only=True))
                self.assertTrue(settings, "the settings window opens from the menu")
                settings = settings[0]
                time.sleep(0.5)

                self.click(desktop, settings, PLAYBACK_TAB)
                self.click(desktop, settings, LOOP_BOX)
                self.click(desktop, settings, APPLY_BUTTON)
                self.assertTrue(wait_until(lambda: program.traced("playcount", "999"), 10),
                                program.trace())
                self.assertEqual(program.config("main", "Cycle"), "1")
                self.assertTrue(program.traced("status", " 正在播放  测试电台"))

                self.click(desktop, settings, GENERAL_TAB)
                self.click(desktop, settings, TRAY_BOX)
                self.click(desktop, settings, APPLY_BUTTON)

                self.assertTrue(wait_until(lambda: desktop.tray_icon("quenvox") is None, 10),
                                "the icon leaves the tray")
                self.assertEqual(program.config("main", "ico"), "0")
                self.assertEqual(program.config("main", "hide"), "1")

                # Without the icon, closing the main window ends the program.
                desktop.close_window(main)
                self.assertEqual(program.wait(20), 0)
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
