"""The real program, the real engine, the loopback stream server and the loopback fake of the
station directory: Ctrl+B opens the directory window, typing searches, Enter plays a result (its
click is counted before its stream is asked for), Ctrl+D keeps it as a favourite with its
directory id beside it, and "检查我的电台" finds one kept station moved and one broken: the moved
one gets its new address, the broken one is marked, neither is removed. Under openbox: without a
window manager, Qt does not take the X focus given to a second top-level window for its own, and
typed text goes to the window it last activated."""

import json
import os
import time
import unittest
import urllib.request

from desktop import Desktop, FIXTURES, LoopbackProcess, LoopbackStreams, Program, QUIET_CONFIG, dist_dir, wait_until

CONFIG = QUIET_CONFIG + """[Directory]
Server={server}
"""


def uuid_of(i):
    return "%08x-0000-4000-8000-%012x" % (i, i)


class DirectoryFake(LoopbackProcess):
    """tests/fixtures/directory_fake.py for a with block; it ends by itself."""

    def __init__(self, stream_base):
        super().__init__(os.path.join(FIXTURES, "directory_fake.py"), "--stream-base", stream_base,
                         "--lifetime", "300")

    def get(self, path):
        with urllib.request.urlopen(self.url(path), timeout=10) as answer:
            return json.loads(answer.read())

    def targets(self):
        return [r["target"] for r in self.get("/_requests")]


class DirectoryEndToEnd(unittest.TestCase):
    def read(self, path):
        try:
            with open(path, "rb") as f:
                return f.read().decode("gbk")
        except FileNotFoundError:
            return ""

    def test_search_play_keep_and_check(self):
        with LoopbackStreams() as streams, DirectoryFake(streams.url("")) as fake, \
                Desktop(tray=False, wm="openbox") as desktop:
            program = Program(desktop, dist_dir(), CONFIG.format(server=fake.url()))
            program.write_radio_list([("本地台", streams.url("/stream.mp3?title=Local"))])
            program.start()
            try:
                main, lists = program.windows(self)
                time.sleep(1)
                self.assertEqual(fake.targets(), [], "no request to the directory at start-up")

                desktop.xdotool("windowfocus", "--sync", lists.id)
                desktop.xdotool("key", "--window", lists.id, "ctrl+b")
                window = wait_until(lambda: desktop.windows_named("电台目录", visible_only=True), 10)
                self.assertTrue(window, "Ctrl+B in the station list window opens the directory")
                # The cursor is in the search box. Typed again, over what it holds, when the
                # first keys reached a window that had the focus a moment before.
                for attempt in range(3):
                    time.sleep(0.5)
                    if attempt:
                        desktop.xdotool("windowactivate", "--sync", window[0].id)
                        desktop.xdotool("mousemove", "--window", window[0].id, 200, 20,
                                        "click", "1")
                        desktop.xdotool("key", "ctrl+a")
                    desktop.xdotool("type", "--delay", "30", "Fake Radio 13")
                    if wait_until(lambda: program.traced("directory", "找到 8 个电台"), 5):
                        break
                self.assertTrue(program.traced("directory", "找到 8 个电台"),
                                (program.trace(), fake.targets()))
                searches = [t for t in fake.targets() if t.startswith("/json/stations/search")]
                self.assertEqual(searches[-1],
                                 "/json/stations/search?name=Fake%20Radio%2013&countrycode="
                                 "&language=&tag=&codec=&hidebroken=true&order=clickcount"
                                 "&reverse=true&limit=100&offset=0")
                self.assertLessEqual(len(searches), 3, "typing waits for quiet before it searches")

                # Down moves into the results, Enter plays the first: the click first.
                desktop.xdotool("key", "Down", "Return")
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  Fake Radio 13"),
                                           30), program.trace())
                targets = fake.targets()
                click = targets.index(f"/json/url/{uuid_of(13)}")
                self.assertGreater(targets.index("/play/13"), click)
                self.assertIn("/stream.mp3?title=Fake13", streams.requests())

                # Ctrl+D keeps the current result, and then the next one, as favourites.
                desktop.xdotool("key", "ctrl+d", "Down", "ctrl+d")
                own_path = os.path.join(program.dir, "data", "myradio.ini")
                notes_path = os.path.join(program.dir, "data", "stationnotes.txt")
                self.assertTrue(wait_until(lambda: "Fake Radio 130=" in self.read(own_path), 10),
                                self.read(own_path))
                own = self.read(own_path)
                self.assertIn(f"Fake Radio 13={fake.url('/play/13')}", own)
                self.assertNotIn(uuid_of(13), own)
                notes = self.read(notes_path)
                self.assertIn(f"radio\tFake Radio 13\t{uuid_of(13)}\t", notes)
                self.assertIn(f"radio\tFake Radio 130\t{uuid_of(130)}\t", notes)

                # The directory moves one and finds the other broken; the check says so.
                fake.get(f"/_station?uuid={uuid_of(13)}&url=http://127.0.0.1:9/moved")
                fake.get(f"/_station?uuid={uuid_of(130)}&lastcheckok=0")
                desktop.close_window(window[0])
                self.assertTrue(wait_until(
                    lambda: not desktop.windows_named("电台目录", visible_only=True), 10))
                mark = len(program.trace())
                # Below the one station of the list: the station pop-up menu without a station.
                desktop.xdotool("mousemove", "--window", lists.id, 150, 150, "click", "3")
                time.sleep(0.5)
                desktop.xdotool("key", "Down", "Down", "Return")
                shown = wait_until(lambda: [t for w, t in program.trace()[mark:] if w == "message"],
                                   20)
                self.assertEqual(len(shown), 1, program.trace()[mark:])
                self.assertTrue(shown[0].startswith("检查我的电台|已检查 2 个电台。"), shown[0])
                self.assertIn(f"Fake Radio 13：{fake.url('/play/13')} → http://127.0.0.1:9/moved",
                              shown[0])
                self.assertIn("电台目录检查时无法收听：Fake Radio 130", shown[0])
                self.assertEqual(len([t for t in fake.targets()
                                      if t.startswith("/json/stations/byuuid?uuids=")]), 1)
                box = wait_until(lambda: desktop.windows_named("检查我的电台", visible_only=True), 10)
                self.assertTrue(box)
                desktop.close_window(box[0])

                own = self.read(own_path)
                self.assertIn("Fake Radio 13=http://127.0.0.1:9/moved", own)
                self.assertIn(f"Fake Radio 130={fake.url('/play/130')}", own)
                notes = self.read(notes_path)
                self.assertRegex(notes, f"radio\tFake Radio 130\t{uuid_of(130)}\t1\t20")
                self.assertRegex(notes, f"radio\tFake Radio 13\t{uuid_of(13)}\t0\t")
                self.assertIsNotNone(program.config("Directory", "LastCheck"))
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
