"""The real program, the real engine and the loopback stream server: double-click a station in
the station list window, hear it (the status line says so), then Next plays the following one."""

import signal
import unittest

from desktop import Desktop, LoopbackStreams, Program, QUIET_CONFIG, dist_dir, wait_until

CONFIG = QUIET_CONFIG


class StationsEndToEnd(unittest.TestCase):
    def test_double_click_plays_and_next_moves_on(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), CONFIG)
            first = streams.url("/stream.mp3?title=One")
            second = streams.url("/stream.mp3?title=Two")
            program.write_radio_list([("测试电台一", first), ("测试电台二", second)])
            program.start()
            try:
                main, lists = program.windows(self)
                program.play_first_station(lists)
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  测试电台一"), 30),
                                program.trace())
                self.assertEqual(program.config("Notelist", "1"), first)

                # Next, in the transport row along the bottom of the main window's client area
                # (full mode; a window manager's frame makes the client area smaller).
                bottom = desktop.client_geometry(main)[3]
                desktop.xdotool("mousemove", "--window", main.id, 141, bottom - 32, "click", "1")
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  测试电台二"), 30),
                                program.trace())
                self.assertEqual(program.config("Notelist", "1"), second)
                self.assertEqual(program.config("Notelist", "2"), first)

                # Logging out (SIGTERM) ends the program as Exit does, position saved.
                program.end_after_move(self, main, 210, 170,
                                       lambda: program.proc.send_signal(signal.SIGTERM))
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
