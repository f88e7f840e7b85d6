#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <vector>

#include "engine/media_engine.h"

namespace quenvox::test {

// An engine for UI tests: it plays nothing and changes nothing by itself. It keeps every value
// the program writes, records the program's commands in `calls` ("setURL http://x", "play",
// "stop", "pause", "close", "seek 12.5") and reports whatever the test scripts: setPlayState()
// and raiseOpenState() raise their events at once, from the test's own call.
class ScriptedEngine final : public MediaEngine {
 public:
  std::vector<QString> calls;
  MediaFacts media;  // what currentMedia() answers
  double position = 0;
  QString positionString;
  int buffering = 0;
  int preloads = 0;
  QString recordExtension;  // what recordingExtension() answers; empty: nothing to record
  bool recordFailed = false;

  void setPlayState(int state) {
    playState_ = state;
    raiseStatusChange();
  }
  void raiseOpenState(int state) { raiseOpenStateChange(state); }

  QString URL() const override { return url_; }
  void setURL(const QString& url) override {
    url_ = url;
    calls.push_back(QStringLiteral("setURL ") + url);
  }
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
};

}  // namespace quenvox::test
