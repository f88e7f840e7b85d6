"""The real program against a loopback server that answers badly on purpose, one table per place
the program waits on the network: what the server does → what the user reads, which files stay
as they were, and that the windows answer input while the program waits. A row that fails names
the server behaviour; the figures (how long input waited, how long until the outcome) are printed.

Input is checked by clicking the ">>" button of the main window while the fault is in progress:
the station list window must go within a few seconds, long before the server gives up."""

import os
import time
import unittest

from desktop import Desktop, LoopbackStreams, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico={ico}
hide={hide}
left=100
top=100
Server={server}
"""

LINK_INVALID = " 链接无效..."
# The player's network bounds are shortened to this share of their length: opening a station 6 s
# (of 15), the network and download timeouts 4 s (of 10), the reconnect back-off 0.2 s to 3.2 s,
# steady play 4 s (still longer than the 1.5 s a dropping station below plays).
TIME_SCALE = 0.4
# Input must be answered within this while a fault is in progress: half the shortest network wait
# it guards against, so that windows frozen for the whole wait fail the row.
INPUT_BOUND = 10 * TIME_SCALE / 2
NOT_TRIED = "-"


def gbk_hex(text):
    return text.replace("\n", "\r\n").encode("gbk").hex()


NEW_RADIO = "[新闻]\n新台=http://127.0.0.1:9/new\n"
NEW_TV = "[体育]\n新频道=http://127.0.0.1:9/tv\n"
NEWER_TV = "[体育]\n新频道=http://127.0.0.1:9/tv2\n"
# About 1 MB of distinct categories and not one station.
CATEGORIES_ONLY = "".join(f"[分类{i}]\n" for i in range(80_000))
# Line breaks in the trace are written as "\\n".
UPDATE_FAILED = "失败|更新错误！连接服务器失败\\n请检查您的网络连接状态！"


class Matrix:
    """One running player and its loopback server; rows are played one after another."""

    def __init__(self, test, desktop, streams, ico=0, hide=1):
        self.test = test
        self.desktop = desktop
        self.streams = streams
        self.program = Program(desktop, dist_dir(),
                               CONFIG.format(server=streams.url(""), ico=ico, hide=hide),
                               time_scale=TIME_SCALE)
        self.report = []

    def start(self):
        self.program.start()
        self.main, self.lists = self.program.windows(self.test)
        return self

    def list_file(self, name):
        with open(os.path.join(self.program.dir, "data", name), "rb") as f:
            return f.read()

    def lists_shown(self):
        return bool(self.desktop.windows_named("播放列表...", visible_only=True))

    def input_wait(self):
        """Clicks ">>" twice (the station list window goes and comes back) and returns how long
        the first click took to show, or None when it did not within the bound."""
        clicked = time.monotonic()
        self.click_main(368, 250)
        hidden = wait_until(lambda: not self.lists_shown(), INPUT_BOUND, 0.02)
        waited = time.monotonic() - clicked
        self.click_main(368, 250)
        wait_until(self.lists_shown, 10, 0.02)
        return waited if hidden else None

    def click_main(self, x, y):
        self.desktop.xdotool("mousemove", "--window", self.main.id, x, y, "click", "1")

    def traced_since(self, mark, kind):
        """The texts of one kind ("status", "message") traced after the first `mark` lines."""
        return [text for what, text in self.program.trace()[mark:] if what == kind]

    def add(self, behaviour, outcome, waited, took):
        """`waited`: seconds, None when input was not answered, NOT_TRIED."""
        waited_text = ("frozen" if waited is None else waited if waited == NOT_TRIED
                       else f"{1000 * waited:.0f} ms")
        self.report.append(f"  {behaviour:<34} {outcome:<44} input {waited_text:>8}, "
                           f"outcome after {took:.1f} s")

    def print_report(self, title):
        print(f"\n{title}\n" + "\n".join(self.report))


class FaultMatrixEndToEnd(unittest.TestCase):
    # A station whose server... → how many requests it gets (fewest, most); every one ends on
    # LINK_INVALID.
    STATIONS = [
        ("sends its headers a byte a second", "/slow-headers.mp3?every=1", 1, 1),
        ("sends audio/mpeg without audio", "/garbage.mp3", 1, 1),
        ("accepts and never answers", "/hang", 1, 1),
        ("plays 1.5 s then closes, every time", "/drop.mp3?after=1.5&burst=0", 2, 8),
        ("answers 404", "/404", 1, 2),
        ("answers an HTML error page", "/html", 1, 2),
        ("(address javascript:)", "javascript:alert(1)", 0, 0),
    ]

    def test_stations_that_fail_end_on_a_clear_status_and_input_is_answered(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            matrix = Matrix(self, desktop, streams)
            addresses = [path if ":" in path else streams.url(path) for _, path, _, _ in self.STATIONS]
            matrix.program.write_radio_list(
                [(f"故障{n}", address) for n, address in enumerate(addresses, 1)])
            matrix.start()
            lists_before = (matrix.list_file("radio.ini"), matrix.list_file("tv.ini"))
            try:
                for row, (behaviour, path, fewest, most) in enumerate(self.STATIONS):
                    with self.subTest(behaviour):
                        mark = len(matrix.program.trace())
                        started = time.monotonic()
                        if row == 0:
                            matrix.program.play_first_station(matrix.lists)
                        else:
                            matrix.click_main(141, 248)  # Next
                        waited = matrix.input_wait()
                        ended = wait_until(
                            lambda: LINK_INVALID in matrix.traced_since(mark, "status"), 60, 0.05)
                        took = time.monotonic() - started
                        matrix.add(behaviour, ended and LINK_INVALID.strip() or "no outcome",
                                   waited, took)
                        self.assertTrue(ended, matrix.traced_since(mark, "status"))
                        self.assertIsNotNone(waited, "input answered while the station opened")
                        requests = len([r for r in streams.requests() if r == path])
                        self.assertTrue(fewest <= requests <= most, requests)
                self.assertEqual((matrix.list_file("radio.ini"), matrix.list_file("tv.ini")),
                                 lists_before)
            finally:
                matrix.print_report("station server → status (lists unchanged)")
                matrix.program.stop()

    # The vendor server answers the radio and TV lists with... → the message, which lists change.
    # Input is tried while the server keeps the program waiting (the last row); the other
    # answers come at once and the message box is already up.
    UPDATES = [
        ("both station lists", f"bytes:{gbk_hex(NEW_RADIO)}", f"bytes:{gbk_hex(NEW_TV)}",
         "更新成功|更新完成！", True, True),
        ("HTML pages (a captive portal)", "body:<html><body>请登录</body></html>", "html",
         UPDATE_FAILED, False, False),
        ("binary data, a UTF-8 list", "bytes:89504e470d0a1a0a0000000d49484452",
         "body:" + NEW_TV, UPDATE_FAILED, False, False),
        ("404, a station list", "404", f"bytes:{gbk_hex(NEWER_TV)}",
         "更新结果|电台列表：未更新，服务器没有提供有效的列表\\n电视列表：已更新", False, True),
        ("1 MB of categories without a station, HTML", f"bytes:{gbk_hex(CATEGORIES_ONLY)}", "html",
         UPDATE_FAILED, False, False),
        ("no answer at all", "hang", "hang", UPDATE_FAILED, False, False),
    ]

    def test_list_updates_change_only_what_they_report(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            matrix = Matrix(self, desktop, streams).start()
            try:
                for behaviour, radio, tv, message, radio_new, tv_new in self.UPDATES:
                    with self.subTest(behaviour):
                        streams.control("/ombrel/radio.ini", radio)
                        streams.control("/ombrel/tv.ini", tv)
                        before = (matrix.list_file("radio.ini"), matrix.list_file("tv.ini"))
                        mark = len(matrix.program.trace())
                        started = time.monotonic()
                        desktop.xdotool("mousemove", "--window", matrix.lists.id, 150, 100,
                                        "click", "3")
                        time.sleep(0.3)
                        desktop.xdotool("key", "u")
                        waits = radio == "hang"
                        waited = matrix.input_wait() if waits else 0
                        shown = wait_until(lambda: matrix.traced_since(mark, "message"), 40, 0.05)
                        took = time.monotonic() - started
                        matrix.add(behaviour, shown[0].split("|")[0] if shown else "no message",
                                   waited if waits else NOT_TRIED, took)
                        self.close_message(desktop, message.split("|")[0])
                        self.assertEqual(shown, [message])
                        self.assertIsNotNone(waited, "input answered while the lists downloaded")
                        self.assertEqual(matrix.list_file("radio.ini") != before[0], radio_new)
                        self.assertEqual(matrix.list_file("tv.ini") != before[1], tv_new)
            finally:
                matrix.print_report("vendor server → update message (files replaced only when said)")
                matrix.program.stop()

    def close_message(self, desktop, title):
        box = wait_until(lambda: desktop.windows_named(title, visible_only=True), 10)
        self.assertTrue(box, title)
        desktop.close_window(box[0])
        self.assertTrue(wait_until(lambda: not desktop.windows_named(title, visible_only=True), 10))

    def test_closing_without_a_tray_host_ends_the_program(self):
        """hide=0 hides to the tray, but with no tray host the windows could not come back."""
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            matrix = Matrix(self, desktop, streams, ico=1, hide=0).start()
            try:
                desktop.close_window(matrix.main)
                self.assertEqual(matrix.program.wait(20), 0)
            finally:
                matrix.program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
