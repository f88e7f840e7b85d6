#pragma once

#include <QMap>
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
  QMap<QString, QString> itemInfo;  // "Duration" (seconds as text, empty: live), "Title", "Name"
  double position = 0;
  QString positionString;
  int buffering = 0;
  int preloads = 0;

  void setPlayState(int state) {
    playState_ = state;
    raiseStatusChange();
  }
  void raiseOpenState(int state) { raiseOpenStateChange(state); }
  void setDuration(const QString& seconds) { itemInfo.insert(QStringLiteral("Duration"), seconds); }

  QString URL() const override { return url_; }
  void setURL(const QString& url) override {
    url_ = url;
    calls.push_back(QStringLiteral("setURL ") + url);
  }
  int playState() const override { return playState_; }
  bool fullScreen() const override { return fullScreen_; }
  // Like a real engine, the change is posted: spin the event loop to receive it.
  void setFullScreen(bool on) override {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    QMetaObject::invokeMethod(
        &dispatcher_, [this, on] { raiseFullScreenChange(on); }, Qt::QueuedConnection);
  }
  bool stretchToFit() const override { return stretchToFit_; }
  void setStretchToFit(bool on) override { stretchToFit_ = on; }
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

  int volume() const override { return volume_; }
  void setVolume(int volume) override { volume_ = volume; }
  int balance() const override { return balance_; }
  void setBalance(int balance) override { balance_ = balance; }
  int playCount() const override { return playCount_; }
  void setPlayCount(int count) override { playCount_ = count; }
  bool autoStart() const override { return autoStart_; }
  void setAutoStart(bool autoStart) override { autoStart_ = autoStart; }

  QString getItemInfo(const QString& attribute) const override { return itemInfo.value(attribute); }
  int bufferingProgress() const override { return buffering; }

 private:
  QObject dispatcher_;
  QString url_;
  int playState_ = kPlayUndefined;
  bool fullScreen_ = false;
  bool stretchToFit_ = false;
  int volume_ = 100;
  int balance_ = 0;
  int playCount_ = 1;
  bool autoStart_ = true;
};

}  // namespace quenvox::test
