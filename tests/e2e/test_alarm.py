"""The real program under Xvfb with a tray host, its clocks ten times faster: an alarm that
config.ini sets for the minute after next rings while both windows are hidden in the tray. The
alarm's station cannot be opened, so the favourite after it plays, at the alarm's volume, and the
windows come back; a once alarm turns itself off."""

import datetime
import os
import unittest

from desktop import Desktop, LoopbackStreams, Program, dist_dir, wait_until

CONFIG = """[Main]
SoftName=Quenvox
moshi=1
ico=1
hide=0
vol=50
left=100
top=400
[Alarm]
on=1
time={time}
volume=40
station=坏台
address={bad}
"""


class AlarmEndToEnd(unittest.TestCase):
    def test_alarm_rings_with_the_windows_in_the_tray(self):
        with LoopbackStreams() as streams, Desktop(tray=True) as desktop:
            # 60 to 120 s ahead on the program's clock: 6 to 12 s from its start.
            ring = (datetime.datetime.now() + datetime.timedelta(minutes=2)).strftime("%H:%M")
            bad = streams.url("/404")
            program = Program(desktop, dist_dir(), CONFIG.format(time=ring, bad=bad),
                              time_scale=0.1)
            program.write_radio_list([("测试电台", streams.url("/stream.mp3"))])
            with open(os.path.join(program.dir, "data", "myradio.ini"), "wb") as f:
                f.write(f"[收藏]\r\n坏台={bad}\r\n晨曲={streams.url('/stream.mp3')}\r\n"
                        .encode("gbk"))
            program.start()
            try:
                main, _ = program.windows(self)
                self.assertTrue(wait_until(lambda: desktop.tray_icon("quenvox"), 15),
                                "the icon is in the tray")
                desktop.close_window(main)
                self.assertTrue(wait_until(lambda: not desktop.shown(main), 10))
                self.assertFalse(program.traced("status", " 正在播放  晨曲"), "rang too soon")

                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  晨曲"), 40),
                                program.trace())
                self.assertTrue(wait_until(lambda: desktop.shown(main), 10))
                self.assertTrue(desktop.windows_named("播放列表...", visible_only=True))
                self.assertEqual(program.config("Alarm", "on"), "0")
                self.assertEqual(program.config("main", "vol"), "40")
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
