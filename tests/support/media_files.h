#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace quenvox::test {

// Writes `name` into `dir` with ffmpeg from the given inputs and encoder options; empty on failure.
inline QString encodeMedia(const QTemporaryDir& dir, const char* name, QStringList arguments) {
  const QString file = dir.filePath(QString::fromUtf8(name));
  arguments = QStringList{"-loglevel", "error", "-nostdin"} + arguments + QStringList{file};
  return QProcess::execute(QStringLiteral("ffmpeg"), arguments) == 0 ? file : QString();
}

// A minute of a television channel in `dir` (channel.mkv); empty on failure. Its tracks, in
// order: video 1; sound 1 "eng" titled "English" (the stream's default) and sound 2 "chi" titled
// "国语"; subtitles 1 "eng" without a title and 2 "chi" titled "简体", neither a default.
inline QString makeChannelWithTracks(const QTemporaryDir& dir) {
  const std::pair<const char*, const char*> subtitles[] = {{"en.srt", "hello"},
                                                           {"zh.srt", "ni hao"}};
  for (const auto& [name, text] : subtitles) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QByteArray("1\n00:00:00,000 --> 00:01:00,000\n") + text + "\n\n");
  }
  return encodeMedia(dir, "channel.mkv",
                     {"-f",
                      "lavfi",
                      "-i",
                      "testsrc=size=96x64:rate=5:duration=60",
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=f=440:duration=60",
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=f=660:duration=60",
                      "-i",
                      dir.filePath("en.srt"),
                      "-i",
                      dir.filePath("zh.srt"),
                      "-map",
                      "0",
                      "-map",
                      "1",
                      "-map",
                      "2",
                      "-map",
                      "3",
                      "-map",
                      "4",
                      "-c:v",
                      "mpeg4",
                      "-c:a",
                      "mp2",
                      "-c:s",
                      "srt",
                      "-metadata:s:a:0",
                      "language=eng",
                      "-metadata:s:a:0",
                      "title=English",
                      "-metadata:s:a:1",
                      "language=chi",
                      "-metadata:s:a:1",
                      "title=国语",
                      "-metadata:s:s:0",
                      "language=eng",
                      "-metadata:s:s:1",
                      "language=chi",
                      "-metadata:s:s:1",
                      "title=简体",
                      "-disposition:a:0",
                      "default",
                      "-disposition:a:1",
                      "0",
                      "-disposition:s:0",
                      "0",
                      "-disposition:s:1",
                      "0"});
}

}  // namespace quenvox::test
