"""The real program, the real engine and the loopback server: a channel of the own TV list whose
side file names a programme guide (gzip XMLTV served on loopback) and the channel's guide id plays;
within 10 s of its start the programme on now shows in the status line and in the desktop's player
controls (MPRIS), with the channel as the artist. The guide is downloaded once."""

import datetime
import gzip
import os
import subprocess
import time
import unittest

from desktop import Desktop, LoopbackStreams, Program, QUIET_CONFIG, SessionBus, dist_dir, wait_until

CONFIG = QUIET_CONFIG
MPRIS = ["--dest=org.mpris.MediaPlayer2.quenvox", "/org/mpris/MediaPlayer2"]
CHANNEL = "测试频道"


def xmltv_time(moment, hours):
    """An XMLTV time at `moment` written in the zone `hours` east of UTC."""
    zone = datetime.timezone(datetime.timedelta(hours=hours))
    return moment.astimezone(zone).strftime("%Y%m%d%H%M%S %z")


def guide_xml(now):
    """One channel, "新闻联播" on now and "天气预报" next, in two zones; its display name differs
    from the list's channel name, so that only the guide id matches it."""
    on = now - datetime.timedelta(minutes=30)
    then = now + datetime.timedelta(minutes=30)
    end = now + datetime.timedelta(minutes=60)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<tv>\n'
            '<channel id="tv.test"><display-name>某电视台</display-name></channel>\n'
            f'<programme start="{xmltv_time(on, 8)}" stop="{xmltv_time(then, 0)}" channel="tv.test">'
            '<title lang="zh">新闻联播</title></programme>\n'
            f'<programme start="{xmltv_time(then, -5)}" stop="{xmltv_time(end, 8)}" '
            'channel="tv.test"><title lang="zh">天气预报</title></programme>\n</tv>\n').encode()


def write_gbk(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("gbk"))


class ProgrammeGuideEndToEnd(unittest.TestCase):
    def metadata(self, bus):
        return subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--reply-timeout=5000", *MPRIS,
             "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
             "string:Metadata"],
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address), capture_output=True,
            text=True, timeout=10).stdout

    def test_programme_on_now_shows_within_ten_seconds(self):
        with LoopbackStreams() as streams, SessionBus() as bus, Desktop(tray=False) as desktop:
            desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            now = datetime.datetime.now(datetime.timezone.utc)
            streams.control("/guide.xml.gz", "bytes:" + gzip.compress(guide_xml(now)).hex())
            program = Program(desktop, dist_dir(), CONFIG)
            data = os.path.join(program.dir, "data")
            write_gbk(os.path.join(data, "mytv.ini"),
                      f"[收藏]\n{CHANNEL}={streams.url('/hls-live/index.m3u8')}\n")
            write_gbk(os.path.join(data, "mytv_extra.ini"),
                      f"[Guide]\nUrl={streams.url('/guide.xml.gz')}\n"
                      f"[channel:{CHANNEL}]\ntvg-id=tv.test\n")
            program.start()
            try:
                main, lists = program.windows(self)
                # The television page's tab, right of the radio page's, then its first channel
                # (the favourites come first).
                desktop.xdotool("mousemove", "--window", lists.id, 75, 10, "click", "1")
                time.sleep(0.5)
                program.play_first_station(lists)
                started = wait_until(lambda: program.traced("status", f" 正在播放  {CHANNEL}") or
                                     program.traced("status", f" 正在播放  {CHANNEL} — 新闻联播"), 30)
                self.assertTrue(started, program.trace())
                self.assertTrue(wait_until(
                    lambda: program.traced("status", f" 正在播放  {CHANNEL} — 新闻联播"), 10),
                    program.trace())
                self.assertTrue(wait_until(lambda: "新闻联播" in self.metadata(bus), 10))
                metadata = self.metadata(bus)
                title = metadata[metadata.index("xesam:title"):]
                self.assertIn("新闻联播", title.split("dict entry")[0], metadata)
                artist = metadata[metadata.index("xesam:artist"):]
                self.assertIn(CHANNEL, artist.split("dict entry")[0], metadata)
                self.assertEqual([r for r in streams.requests() if r.startswith("/guide")],
                                 ["/guide.xml.gz"])
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
