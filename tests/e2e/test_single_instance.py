"""One player per user session: the real program under Xvfb with a tray host. A second start
brings the running player's windows to the front, also out of the tray, and ends with exit code 0;
a player killed outright leaves nothing that blocks the next start."""

import signal
import unittest

from Xlib import X

from desktop import Desktop, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=1
hide=0
left=100
top=100
"""
MAIN = "Quenvox"
LISTS = "播放列表..."


class SingleInstanceEndToEnd(unittest.TestCase):
    def windows(self, desktop):
        main = wait_until(lambda: desktop.windows_named(MAIN, visible_only=True))
        lists = wait_until(lambda: desktop.windows_named(LISTS, visible_only=True))
        self.assertTrue(main and lists, "both windows are shown")
        return main[0], lists[0]

    def stacking(self, desktop):
        """Top-level window ids (frames under a window manager), bottom to top."""
        return [w.id for w in desktop.x.screen().root.query_tree().children]

    def above(self, desktop, windows, other):
        order = self.stacking(desktop)
        under = order.index(desktop.frame_of(other).id)
        return all(order.index(desktop.frame_of(w).id) > under for w in windows)

    def cover_screen(self, desktop):
        """Maps a window over the whole screen, above the player's."""
        screen = desktop.x.screen()
        cover = screen.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                                          screen.root_depth, background_pixel=screen.black_pixel)
        cover.map()
        desktop.x.sync()
        if desktop.wm:  # stacked by its frame once the window manager has made one, on top
            wait_until(lambda: desktop.frame_of(cover).id != cover.id, 10)
            desktop.xdotool("windowactivate", cover.id)
            active = desktop.x.intern_atom("_NET_ACTIVE_WINDOW")

            def cover_active():
                value = desktop.x.screen().root.get_full_property(active, X.AnyPropertyType)
                return bool(value) and value.value[0] == cover.id

            wait_until(cover_active, 10)
        return cover

    def assert_second_start_raises(self, desktop, program):
        main, lists = self.windows(desktop)
        cover = self.cover_screen(desktop)
        try:
            self.assertFalse(self.above(desktop, (main,), cover))
            self.assertEqual(program.start_again(), 0)
            self.assertTrue(wait_until(lambda: self.above(desktop, (main, lists), cover), 10),
                            "both windows are above the covering one")
        finally:
            cover.destroy()
            desktop.x.sync()
        self.assertIsNone(program.proc.poll(), "the first player still runs")

    def test_second_start_raises_the_player_and_brings_it_out_of_the_tray(self):
        with Desktop(tray=True) as desktop:
            program = Program(desktop, dist_dir(), CONFIG).start()
            try:
                self.assert_second_start_raises(desktop, program)
                self.assertTrue(wait_until(lambda: desktop.tray_icon("quenvox"), 15), "in the tray")

                # Closing hides both windows to the tray; a start brings both back.
                main, _ = self.windows(desktop)
                desktop.close_window(main)
                self.assertTrue(wait_until(lambda: not desktop.windows_named(MAIN, visible_only=True)
                                           and not desktop.windows_named(LISTS, visible_only=True), 10))
                self.assertEqual(program.start_again(), 0)
                self.windows(desktop)
                self.assertIsNone(program.proc.poll())
            finally:
                program.stop()

    def test_a_killed_player_does_not_block_the_next_start(self):
        with Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), CONFIG).start()
            try:
                self.windows(desktop)
                program.proc.send_signal(signal.SIGKILL)
                program.wait()
                self.assertTrue(wait_until(lambda: not desktop.windows_named(MAIN), 10))

                # The next start is the session's player, and answers the one after it.
                program.start()
                self.assert_second_start_raises(desktop, program)
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
