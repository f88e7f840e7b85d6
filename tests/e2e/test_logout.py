"""The real program under Xvfb ended by a quit signal (as at logout) in the states where it waits:
a message box open, also one of the start-up before the windows are shown, a station list download
that gets no answer. It ends at once with exit code 0 and its position saved; while the download
waits, the windows answer the mouse."""

import signal
import time
import unittest

from desktop import Desktop, LoopbackStreams, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=0
hide=1
left=100
top=100
Server={server}
"""


class LogoutEndToEnd(unittest.TestCase):
    def start(self, desktop, streams):
        program = Program(desktop, dist_dir(), CONFIG.format(server=streams.url(""))).start()
        return (program, *program.windows(self))

    def list_menu(self, desktop, lists, key):
        """Chooses an item of the station list window's menu by its key."""
        desktop.xdotool("mousemove", "--window", lists.id, 150, 100, "click", "3")
        time.sleep(0.5)
        desktop.xdotool("key", key)

    def quit_by_signal(self, program, main, desktop):
        program.end_after_move(self, main, 230, 150,
                               lambda: program.proc.send_signal(signal.SIGTERM))

    def test_signal_while_a_message_box_is_open(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            program, main, lists = self.start(desktop, streams)
            try:
                self.list_menu(desktop, lists, "r")  # the reset asks first
                box = wait_until(lambda: desktop.windows_named("询问", visible_only=True), 10)
                self.assertTrue(box, "the question is shown")
                self.quit_by_signal(program, main, desktop)
            finally:
                program.stop()

    def test_signal_while_the_start_up_box_is_open(self):
        # The skin is missing: its box waits before the windows are shown. No position is stored
        # yet, so one that is afterwards has been saved at the end.
        config = "[Main]\nSoftName=Quenvox\nmoshi=1\nico=0\nhide=1\nDefaultSkin=/skin/missing.she\n"
        with Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), config).start()
            try:
                self.assertTrue(wait_until(lambda: program.traced("message", "|皮肤未找到!"), 15),
                                "the start-up box is shown")
                program.proc.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait(20), 0)
                self.assertRegex(program.config("main", "left"), r"^-?\d+$")
                self.assertRegex(program.config("main", "top"), r"^-?\d+$")
            finally:
                program.stop()

    def test_signal_while_a_download_waits(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            streams.control("/ombrel/radio.ini", "hang")
            streams.control("/ombrel/tv.ini", "hang")
            program, main, lists = self.start(desktop, streams)
            try:
                self.list_menu(desktop, lists, "u")
                time.sleep(0.5)
                # The ">>" button answers at once: the station list window goes.
                clicked = time.monotonic()
                desktop.xdotool("mousemove", "--window", main.id, 368, 250, "click", "1")
                self.assertTrue(wait_until(lambda: not desktop.windows_named("播放列表...",
                                                                             visible_only=True), 5))
                print(f"\ninput answered {1000 * (time.monotonic() - clicked):.0f} ms after the "
                      "click (xdotool and polling included) while the download waited")
                ended = time.monotonic()
                self.quit_by_signal(program, main, desktop)
                self.assertLess(time.monotonic() - ended, 8, "the program does not wait for the server")
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
