"""The real program under Xvfb on a private session bus: the title a station sends shows in the
status line, the window title and the tray tip; the desktop's player controls (MPRIS) see it and
drive the player; the keyboard changes the volume and the station."""

import os
import re
import subprocess
import tempfile
import unittest

from desktop import Desktop, LoopbackStreams, Program, QUIET_CONFIG, SessionBus, dist_dir, wait_until

CONFIG = QUIET_CONFIG
MPRIS = ["--dest=org.mpris.MediaPlayer2.quenvox", "/org/mpris/MediaPlayer2"]


class DesktopEndToEnd(unittest.TestCase):
    def call(self, bus, *args):
        """A method call and its answer; a caller waits 5 s at most for it."""
        return subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                               *args],
                              env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address),
                              capture_output=True, text=True, timeout=10)

    def send(self, bus, *args):
        return self.call(bus, *args).stdout

    def player_property(self, bus, name):
        return self.send(bus, *MPRIS, "org.freedesktop.DBus.Properties.Get",
                         "string:org.mpris.MediaPlayer2.Player", f"string:{name}")

    def test_stream_titles_player_controls_and_keys(self):
        with LoopbackStreams() as streams, SessionBus() as bus, Desktop(tray=False) as desktop:
            desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            monitor = subprocess.Popen(
                ["dbus-monitor", "--session", "type='signal',member='PropertiesChanged'"],
                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address),
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            program = Program(desktop, dist_dir(), CONFIG)
            first = streams.url("/stream.mp3?title=Alpha&title=Beta&titleevery=2")
            program.write_radio_list([("测试电台一", first), ("测试电台二", streams.url("/stream.mp3"))])
            program.start()
            try:
                main, lists = program.windows(self)
                program.play_first_station(lists)

                # The station's titles follow one another in the status line and the window title.
                for title in ("Alpha", "Beta"):
                    line = f" 正在播放  测试电台一 — {title}"
                    self.assertTrue(wait_until(lambda: program.traced("status", line), 30), program.trace())
                self.assertTrue(wait_until(lambda: desktop.windows_named("Alpha — 测试电台一") or
                                           desktop.windows_named("Beta — 测试电台一"), 10))

                # The desktop's player controls see the station and its title.
                self.assertIn('"Playing"', self.player_property(bus, "PlaybackStatus"))
                metadata = self.player_property(bus, "Metadata")
                self.assertIn("xesam:title", metadata)
                self.assertTrue("Alpha" in metadata or "Beta" in metadata, metadata)
                self.assertIn("测试电台一", metadata)
                self.assertIn("mpris:trackid", metadata)
                self.assertIn("boolean false", self.player_property(bus, "CanSeek"))  # live

                # Next from the desktop moves to the following station, as the button does.
                self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.Next")
                self.assertTrue(wait_until(lambda: program.traced("status", " 正在播放  测试电台二"), 30),
                                program.trace())
                self.assertFalse(desktop.windows_named("Alpha — 测试电台一", visible_only=True))

                # Keys: Down lowers the volume, Page Up goes back a station.
                desktop.xdotool("windowfocus", "--sync", main.id)
                desktop.xdotool("key", "Down")
                self.assertTrue(wait_until(lambda: program.config("main", "vol") == "45", 10))
                desktop.xdotool("key", "Prior")
                self.assertTrue(wait_until(lambda: program.trace().count(
                    ("status", " 正在播放  测试电台一 — Alpha")) +
                    program.trace().count(("status", " 正在播放  测试电台一 — Beta")) > 2, 30),
                    program.trace())

                # Stop from the desktop clears the title.
                self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.Stop")
                self.assertTrue(wait_until(lambda: desktop.windows_named("Quenvox", visible_only=True), 10))
                self.assertIn('"Stopped"', self.player_property(bus, "PlaybackStatus"))
            finally:
                program.stop()
                monitor.terminate()
                signals = monitor.communicate(timeout=10)[0]
            self.assertIn("org.mpris.MediaPlayer2.Player", signals)
            self.assertIn("Metadata", signals)
            self.assertIn("PlaybackStatus", signals)

    def test_callers_on_the_bus_neither_block_nor_crash_the_player(self):
        with SessionBus() as bus, Desktop(tray=False) as desktop:
            desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            program = Program(desktop, dist_dir(), CONFIG)
            program.start()
            try:
                program.windows(self)
                self.assertTrue(wait_until(
                    lambda: '"Stopped"' in self.player_property(bus, "PlaybackStatus"), 20))
                # What cannot be opened is answered at once with an error, not with a box that
                # waits for the user inside the call.
                for uri, error in (("file:///nonexistent.mp3", "No such file"),
                                   ("", "Cannot open this address"),
                                   ("javascript:alert(1)", "Cannot open this address")):
                    answer = self.call(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.OpenUri",
                                       f"string:{uri}")
                    self.assertNotEqual(answer.returncode, 0, uri)
                    self.assertIn(error, answer.stderr, uri)
                # Many callers that do not wait: the player answers the next one all the same.
                callers = [subprocess.Popen(
                    ["dbus-send", "--session", "--type=method_call", *MPRIS,
                     "org.mpris.MediaPlayer2.Player.OpenUri",
                     "string:file:///nonexistent.mp3"],
                    env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address))
                    for _ in range(300)]
                for caller in callers:
                    caller.wait(30)
                self.assertIn('"Stopped"', self.player_property(bus, "PlaybackStatus"))
                self.assertFalse(desktop.windows_named("Quenvox", visible_only=True)[1:],
                                 "a window besides the main window")
                # A volume that is no number changes nothing.
                self.send(bus, *MPRIS, "org.freedesktop.DBus.Properties.Set",
                          "string:org.mpris.MediaPlayer2.Player", "string:Volume",
                          "variant:double:nan")
                self.assertIn("double 0.5", self.player_property(bus, "Volume"))
                self.assertEqual(program.config("main", "vol"), "50")
                self.assertIsNone(program.proc.poll())
            finally:
                program.stop()

    def test_set_position_seeks_only_the_current_track_forward_of_its_start(self):
        with tempfile.TemporaryDirectory() as folder, SessionBus() as bus, \
                Desktop(tray=False) as desktop:
            tone = os.path.join(folder, "tone.mp3")
            subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=10",
                            tone], check=True, timeout=60)
            desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            program = Program(desktop, dist_dir(), CONFIG)
            program.start()
            try:
                program.windows(self)
                self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.OpenUri", f"string:file://{tone}")
                def position():
                    return int(re.search(r"int64 (-?\d+)", self.player_property(bus, "Position"))[1])

                # Paused once the tone is heard, it stays where it is while the calls are made.
                self.assertTrue(wait_until(lambda: position() > 0, 20), program.trace())
                self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.Pause")
                self.assertTrue(wait_until(
                    lambda: '"Paused"' in self.player_property(bus, "PlaybackStatus"), 10))
                track = re.search(r'object path "([^"]+)"', self.player_property(bus, "Metadata"))
                self.assertIsNotNone(track)
                start = position()
                self.assertLess(start, 3_000_000)
                for target, microseconds in (("/org/mpris/MediaPlayer2/Track/other", 7_000_000),
                                             (track[1], -1_000_000)):
                    self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.SetPosition",
                              f"objpath:{target}", f"int64:{microseconds}")
                    self.assertEqual(position(), start, (target, microseconds))
                self.send(bus, *MPRIS, "org.mpris.MediaPlayer2.Player.SetPosition",
                          f"objpath:{track[1]}", "int64:7000000")
                self.assertTrue(wait_until(lambda: 6_500_000 <= position() <= 7_500_000, 10),
                                position())
            finally:
                program.stop()


if __name__ == "__main__":
    unittest.main(argv=[__file__], verbosity=2)
