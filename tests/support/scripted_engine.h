#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <utility>
#include <vector>

#include "engine/media_engine.h"

namespace quenvox::test {

// An engine for UI tests: it plays nothing and changes nothing by itself. It keeps every value
// the program writes, records the program's commands in `calls` ("setURL http://x", "play",
// "stop", "pause", "close", "seek 12.5", "select audio 2", "select subtitle 0") and reports
// whatever the test scripts: setPlayState(), raiseOpenState() and setTracks() raise their events
// at once, from the test's own call. A track chosen shows in tracks() only once the test says so.
class ScriptedEngine final : public MediaEngine {
 public:
  std::vector<QString> calls;
  MediaFacts media;  // what currentMedia() answers
  double position = 0;
  QString positionString;
  int buffering = 0;
  int preloads = 0;
  RequestHeaders headers;   // as last set
  QString recordExtension;  // what recordingExtension() answers; empty: nothing to record
  bool recordFailed = false;

  void setPlayState(int state) {
    playState_ = state;
    raiseStatusChange();
  }
  void raiseOpenState(int state) { raiseOpenStateChange(state); }
  void setTracks(std::vector<MediaTrack> tracks) {
    tracks_ = std::move(tracks);
    raiseTracksChange();
  }

  QString URL() const override { return url_; }
  void setURL(const QString& url) override {
    url_ = url;
    calls.push_back(QStringLiteral("setURL ") + url);
  }
  void setRequestHeaders(const RequestHeaders& h) override { headers = h; }
  int playState() const override { return playState_; }
  bool fullScreen() const override { return values_.fullScreen; }
  // Like a real engine, the change is posted: spin the event loop to receive it.
  void setFullScreen(bool on) override {
    if (on == values_.fullScreen) return;
    values_.fullScreen = on;
    QMetaObject::invokeMethod(
        &dispatcher_, [this, on] { raiseFullScreenChange(on); }, Qt::QueuedConnection);
  }
  bool stretchToFit() const override { return values_.stretchToFit; }
  void setStretchToFit(bool on) override { values_.stretchToFit = on; }
  void close() override {
    url_.clear();
    calls.push_back(QStringLiteral("close"));
  }

  void preload() override { ++preloads; }
  void play() override { calls.push_back(QStringLiteral("play")); }
  void stop() override { calls.push_back(QStringLiteral("stop")); }
  void pause() override { calls.push_back(QStringLiteral("pause")); }
  double currentPosition() const override { return position; }
  void setCurrentPosition(double seconds) override {
    position = seconds;
    calls.push_back(QStringLiteral("seek ") + QString::number(seconds));
  }
  QString currentPositionString() const override { return positionString; }

  int volume() const override { return values_.volume; }
  void setVolume(int volume) override { values_.volume = volume; }
  int balance() const override { return values_.balance; }
  void setBalance(int balance) override { values_.balance = balance; }
  int playCount() const override { return values_.playCount; }
  void setPlayCount(int count) override { values_.playCount = count; }
  bool autoStart() const override { return values_.autoStart; }
  void setAutoStart(bool autoStart) override { values_.autoStart = autoStart; }

  MediaFacts currentMedia() const override { return media; }
  int bufferingProgress() const override { return buffering; }

  std::vector<MediaTrack> tracks() const override { return tracks_; }
  void selectTrack(TrackKind kind, int id) override {
    const char* name = kind == TrackKind::Audio   ? "audio"
                       : kind == TrackKind::Video ? "video"
                                                  : "subtitle";
    calls.push_back(QStringLiteral("select %1 %2").arg(QLatin1String(name)).arg(id));
  }
  void setPreferredLanguages(const TrackLanguages& languages) override {
    values_.languages = languages;
  }
  const TrackLanguages& preferredLanguages() const { return values_.languages; }
  // "record 12.5 <file name>", "stop recording 20" or "stop recording" (no cut).
  QString recordingExtension() const override { return recordExtension; }
  bool recordFrom(double fromSeconds, const QString& path) override {
    calls.push_back(QStringLiteral("record %1 %2").arg(fromSeconds).arg(path.section(u'/', -1)));
    return !recordExtension.isEmpty();
  }
  void stopRecording(std::optional<double> cutAtSeconds) override {
    calls.push_back(cutAtSeconds ? QStringLiteral("stop recording %1").arg(*cutAtSeconds)
                                 : QStringLiteral("stop recording"));
  }
  bool recordingFailed() const override { return recordFailed; }

 private:
  QObject dispatcher_;
  QString url_;
  int playState_ = kPlayUndefined;
  EngineValues values_;
  std::vector<MediaTrack> tracks_;
};

}  // namespace quenvox::test
