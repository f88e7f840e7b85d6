"""The real program, the real engine and the loopback server: a playlist handed to the running
player on a later start's command line (a path relative to that start's folder) becomes a category
of the own radio stations and its first station plays; Ctrl+D makes it a favourite; a list update
from the vendor server replaces the station lists and leaves the own file byte for byte."""

import os
import time
import unittest

from desktop import Desktop, LoopbackStreams, Program, QUIET_CONFIG, dist_dir, wait_until

CONFIG = QUIET_CONFIG + """Server={server}
"""
NEW_RADIO = "[新闻]\n新台=http://127.0.0.1:9/new\n"
NEW_TV = "[体育]\n新频道=http://127.0.0.1:9/tv\n"


def gbk_hex(text):
    return text.replace("\n", "\r\n").encode("gbk").hex()


class ImportEndToEnd(unittest.TestCase):
    def messages_since(self, program, mark):
        return [text for what, text in program.trace()[mark:] if what == "message"]

    def test_imported_station_survives_favourite_and_list_update(self):
        with LoopbackStreams() as streams, Desktop(tray=False) as desktop:
            program = Program(desktop, dist_dir(), CONFIG.format(server=streams.url("")))
            program.start()
            try:
                main, lists = program.windows(self)
                folder = os.path.join(program.dir, "下载")
                os.makedirs(folder)
                with open(os.path.join(folder, "我的电台.m3u"), "w", encoding="utf-8") as f:
                    f.write("#EXTM3U\n"
                            f"#EXTINF:-1,导入一\n{streams.url('/404')}\n"
                            f"#EXTINF:-1,导入一\n{streams.url('/stream.mp3?title=One')}\n"
                            f"#EXTINF:-1,导入二\n{streams.url('/stream.mp3?title=Two')}\n"
                            "#EXTINF:-1,坏\nftp://127.0.0.1/x\n")

                mark = len(program.trace())
                self.assertEqual(program.start_again(args=["我的电台.m3u"], cwd=folder), 0)
                shown = wait_until(lambda: self.messages_since(program, mark), 20)
                self.assertEqual(shown, ["导入|已从“我的电台.m3u”导入 2 个电台到分类“我的电台”。"
                                         "\\n跳过 1 项：1 项不是能播放的地址。"])
                self.assertTrue(desktop.close_message("导入"))
                # The first address answers 404: the station's second one plays.
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  导入一  源 2/2"), 30),
                                program.trace())

                own_path = os.path.join(program.dir, "data", "myradio.ini")
                desktop.xdotool("windowfocus", "--sync", main.id)
                desktop.xdotool("key", "--window", main.id, "ctrl+d")

                def own():
                    with open(own_path, "rb") as f:
                        return f.read().decode("gbk")

                self.assertTrue(wait_until(lambda: "[收藏]" in own(), 10), own())
                stations = [f"导入一={streams.url('/404')}",
                            f"导入一={streams.url('/stream.mp3?title=One')}"]
                text = own()
                self.assertIn("\r\n".join(["[我的电台]", *stations,
                                           f"导入二={streams.url('/stream.mp3?title=Two')}"]),
                              text)
                self.assertIn("\r\n".join(["[收藏]", *stations]), text)
                with open(own_path, "rb") as f:
                    before = f.read()

                # Update the lists from the vendor server: both are replaced, the own file not.
                streams.control("/ombrel/radio.ini", f"bytes:{gbk_hex(NEW_RADIO)}")
                streams.control("/ombrel/tv.ini", f"bytes:{gbk_hex(NEW_TV)}")
                mark = len(program.trace())
                desktop.xdotool("mousemove", "--window", lists.id, 150, 100, "click", "3")
                time.sleep(0.3)
                desktop.xdotool("key", "u")
                shown = wait_until(lambda: self.messages_since(program, mark), 40)
                self.assertEqual(shown, ["更新成功|更新完成！"])
                self.assertTrue(desktop.close_message("更新成功"))
                with open(os.path.join(program.dir, "data", "radio.ini"), "rb") as f:
                    self.assertEqual(f.read(), NEW_RADIO.replace("\n", "\r\n").encode("gbk"))
                with open(own_path, "rb") as f:
                    self.assertEqual(f.read(), before)
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
