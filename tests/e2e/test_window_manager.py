"""The real program under the openbox window manager, whose frames add a title bar and borders:
the main window starts where it was when the program ended, at its design size, and stays there
start after start; a saved position off the screen still leaves the title bar on it; the station
list window stands at the main window's right edge, as high as it, in both modes and with
always-on-top; it belongs to the main window (no taskbar entry of its own, minimised, restored
and kept on top with it)."""

import time
import unittest

from Xlib import X

from desktop import Desktop, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=0
hide=1
left={left}
top={top}
"""
# The main window's frame in full mode; the station list window's frame is as high.
OUTER_WIDTH = 384
FULL_HEIGHT = 280
MWM_FUNC_MAXIMIZE = 1 << 4  # in the functions of _MOTIF_WM_HINTS


class WindowManagerEndToEnd(unittest.TestCase):
    def start(self, desktop, left, top, config=CONFIG):
        program = Program(desktop, dist_dir(), config.format(left=left, top=top)).start()
        main, lists = program.windows(self)
        return program, main, lists

    def settled(self, desktop, main, lists):
        """The frames of both windows once they stay as they are."""
        last = None
        for _ in range(40):
            now = (desktop.outer_geometry(main), desktop.outer_geometry(lists))
            if now == last:
                return now
            last = now
            time.sleep(0.25)
        return last

    def assert_docked(self, desktop, main, lists, what):
        (mx, my, mw, mh), (lx, ly, lw, lh) = self.settled(desktop, main, lists)
        self.assertEqual((lx, ly, lh), (mx + mw, my, mh), f"{what}: the list stands at the main window's right")

    def menu_item(self, desktop, main, key):
        desktop.xdotool("mousemove", "--window", main.id, 150, 100, "click", "3")
        time.sleep(0.5)
        desktop.xdotool("key", *key.split())
        time.sleep(0.5)

    def end(self, desktop, program, main):
        desktop.close_window(main)
        self.assertEqual(program.wait(20), 0)

    def test_position_and_size_hold_from_start_to_start(self):
        with Desktop(tray=False, wm="openbox") as desktop:
            program, main, lists = self.start(desktop, 100, 120)
            try:
                (x, y, w, h), _ = self.settled(desktop, main, lists)
                self.assertEqual((x, y, w, h), (100, 120, OUTER_WIDTH, FULL_HEIGHT))
                _, _, client_w, client_h = desktop.client_geometry(main)
                self.assertLess((client_w, client_h), (w, h), "openbox framed the window")
                self.assert_docked(desktop, main, lists, "at start")
                self.end(desktop, program, main)
                self.assertEqual((program.config("main", "left"), program.config("main", "top")),
                                 ("100", "120"))

                # Three more starts from the saved position: it does not creep.
                for _ in range(3):
                    program.start()
                    main, lists = program.windows(self)
                    self.assertEqual(self.settled(desktop, main, lists)[0][:2], (100, 120))
                    self.end(desktop, program, main)
                self.assertEqual((program.config("main", "left"), program.config("main", "top")),
                                 ("100", "120"))
            finally:
                program.stop()

    def test_a_position_off_the_screen_keeps_the_title_bar_on_it(self):
        with Desktop(tray=False, wm="openbox") as desktop:
            for left, top in ((-30, -40), (1250, 790)):
                program, main, lists = self.start(desktop, left, top)
                try:
                    (x, y, w, h), _ = self.settled(desktop, main, lists)
                    screen = desktop.x.screen()
                    self.assertGreaterEqual(y, 0, (left, top))
                    self.assertLess(y, screen.height_in_pixels - 20, (left, top))
                    self.assertGreater(x + w, 0, (left, top))
                    self.assertLess(x, screen.width_in_pixels, (left, top))
                finally:
                    program.stop()

    def test_modes_and_always_on_top_keep_place_size_and_dock(self):
        # Each change of window flags leaves the main window its native window and its frame: it
        # stays where it was and the list follows, time after time. A loaded machine delays the
        # manager's events, which must not move either window.
        # R is the key of two items (simple mode, then recording): it selects the first, Return
        # chooses it.
        steps = (("r Return", "simple mode", 142, False),
                 ("r Return", "full mode", FULL_HEIGHT, False),
                 ("s", "always on top", FULL_HEIGHT, True), ("s", "not on top", FULL_HEIGHT, False))
        with Desktop(tray=False, wm="openbox") as desktop:
            program, main, lists = self.start(desktop, 100, 120)
            try:
                for turn in (1, 2):
                    for key, what, height, on_top in steps:
                        what = f"{what}, turn {turn}"
                        self.menu_item(desktop, main, key)
                        self.assertEqual([w.id for w in program.windows(self)], [main.id, lists.id], what)
                        frame, (x, y, _, list_height) = self.settled(desktop, main, lists)
                        self.assertEqual((frame, (x, y)),
                                         ((100, 120, OUTER_WIDTH, height), (100 + OUTER_WIDTH, 120)),
                                         what)
                        # openbox adds or removes the main window's 4 px resize handle with the
                        # maximize function and says so only in the frame it announces: the list
                        # follows that at once.
                        self.assertEqual(list_height, height, what)
                        self.assertEqual("_NET_WM_STATE_ABOVE" in desktop.net_wm_state(main), on_top, what)
                        # The window asks for a maximize button in full mode alone, and openbox
                        # offers to maximize it accordingly.
                        full = height == FULL_HEIGHT
                        functions = desktop.cardinals(main, "_MOTIF_WM_HINTS")[1]
                        self.assertEqual(bool(functions & MWM_FUNC_MAXIMIZE), full, what)
                        actions = desktop.atom_names(main, "_NET_WM_ALLOWED_ACTIONS")
                        self.assertEqual("_NET_WM_ACTION_MAXIMIZE_VERT" in actions, full, what)
                        self.assertEqual(lists.get_wm_transient_for().id, main.id, what)
                self.end(desktop, program, main)
                self.assertEqual((program.config("main", "left"), program.config("main", "top")),
                                 ("100", "120"))
            finally:
                program.stop()

    def test_the_station_list_window_belongs_to_the_main_window(self):
        with Desktop(tray=False, wm="openbox") as desktop:
            program, main, lists = self.start(desktop, 100, 120, CONFIG + "ontop=1\n")
            try:
                transient_for = lists.get_wm_transient_for()
                self.assertIsNotNone(transient_for, "the list names its owner")
                self.assertEqual(transient_for.id, main.id)
                self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", desktop.net_wm_state(lists))
                self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", desktop.net_wm_state(main))

                # Kept on top with the main window: a window raised later stays below both.
                screen = desktop.x.screen()
                other = screen.root.create_window(0, 0, 600, 600, 0, screen.root_depth,
                                                  X.InputOutput, X.CopyFromParent)
                other.set_wm_name("other")
                other.map()
                desktop.x.flush()
                wait_until(lambda: desktop.windows_named("other", visible_only=True), 10)
                other_frame = desktop.frame_of(other)
                other_frame.configure(stack_mode=X.Above)
                desktop.x.sync()
                time.sleep(0.5)
                order = [w.id for w in screen.root.query_tree().children]
                for window in (main, lists):
                    self.assertGreater(order.index(desktop.frame_of(window).id),
                                       order.index(other_frame.id))

                # Minimised with the main window, and back with it.
                desktop.xdotool("windowminimize", main.id)
                self.assertTrue(wait_until(lambda: not desktop.shown(main) and not desktop.shown(lists), 10),
                                "both windows are minimised")
                desktop.xdotool("windowactivate", main.id)
                self.assertTrue(wait_until(lambda: desktop.shown(main) and desktop.shown(lists), 10),
                                "both windows are restored")
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
