"""The real program, the real engine and the loopback server: an IPTV playlist handed to the
running player becomes the TV page's categories, one per group; a channel whose server answers
only requests that carry its user agent and referrer (the stream playlist and every segment)
plays; a channel whose first source answers 404 plays from its second and says so."""

import json
import os
import sys
import unittest
import urllib.request

from desktop import Desktop, LoopbackStreams, Program, QUIET_CONFIG, dist_dir, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from loopback_server import GUARD_REFERRER, GUARD_USER_AGENT  # noqa: E402

CONFIG = QUIET_CONFIG


class IptvEndToEnd(unittest.TestCase):
    def connections(self, streams):
        with urllib.request.urlopen(streams.url("/_stats"), timeout=5) as answer:
            return json.loads(answer.read())["connections"]

    def import_playlist(self, program, desktop, name, text):
        path = os.path.join(program.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.assertEqual(program.start_again(args=[path]), 0)
        self.assertTrue(desktop.close_message("导入"))

    def test_groups_headers_and_spare_sources(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), CONFIG)
            program.start()
            try:
                program.windows(self)
                self.import_playlist(program, desktop, "电视.m3u", (
                    '#EXTM3U x-tvg-url="http://127.0.0.1:9/guide.xml"\n'
                    '#EXTINF:-1 tvg-id="guarded" group-title="卫视",受保护频道\n'
                    f"#EXTVLCOPT:http-user-agent={GUARD_USER_AGENT}\n"
                    f"#EXTVLCOPT:http-referrer={GUARD_REFERRER}\n"
                    f"{streams.url('/hls-guarded/index.m3u8')}\n"
                    '#EXTINF:-1 tvg-id="plain" group-title="央视",普通频道\n'
                    f"{streams.url('/hls/index.m3u8')}\n"
                    "#EXTINF:-1,无组频道\n"
                    f"{streams.url('/hls/index.m3u8?loose')}\n"))
                # The TV page shows the groups in file order, then the category of the file.
                self.assertTrue(wait_until(lambda: any(
                    what == "tv categories" and text.startswith("收藏|最近收听|卫视|央视|电视|")
                    for what, text in program.trace()), 10), program.trace())
                # The first channel plays: its server answered the playlist and the segments.
                self.assertTrue(wait_until(
                    lambda: program.traced("status", " 正在播放  受保护频道"), 30), program.trace())
                self.assertTrue(wait_until(
                    lambda: self.connections(streams).get("/hls-guarded/seg1.ts", 0) > 0, 20),
                    self.connections(streams))
                refused = [p for p in self.connections(streams) if p.startswith("refused:")]
                self.assertEqual(refused, [])
                with open(os.path.join(program.dir, "data", "mytv_extra.ini"), "rb") as f:
                    extras = f.read().decode("gbk")
                self.assertIn("Url=http://127.0.0.1:9/guide.xml", extras)

                # Two entries of one tvg-id are one channel's sources: the first answers 404.
                self.import_playlist(program, desktop, "备用.m3u", (
                    "#EXTM3U\n"
                    '#EXTINF:-1 tvg-id="spare" group-title="备用",备用频道\n'
                    f"{streams.url('/404')}\n"
                    '#EXTINF:-1 tvg-id="spare" group-title="备用",备用频道 高清\n'
                    f"{streams.url('/hls/index.m3u8?second')}\n"))
                self.assertTrue(wait_until(
                    lambda: program.traced("status", " 正在播放  备用频道  源 2/2"), 30),
                    program.trace())
                self.assertFalse(program.traced("status", " 链接无效..."))
                self.assertEqual(self.connections(streams).get("/404"), 1)
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
