#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace quenvox {

class MediaEngine;
class StationSelection;

// The status line's text for an open state (0..21) and a play state (0..13); a number outside
// the range gives the empty text. Both are shown after one space.
QString OpenStateText(int state);
QString PlayStateText(int state);

// The tray tip while something plays: the product name (main/SoftName, the main window's title),
// then `separator` and the name of what plays.
QString NowPlayingTip(QStringView separator, const QString& name);

// Turns what the engine reports into what the main window shows: the status line, the time, the
// progress (range, position, whether it takes clicks), the play button's symbol, the now-playing
// line and the tray tip. Owns the timers that refresh them while playing and buffering. Knows no
// window: every change goes out through a signal.
class PlayerStatus : public QObject {
  Q_OBJECT

 public:
  PlayerStatus(MediaEngine& engine, StationSelection& selection, QObject* parent = nullptr);

  // Called when the engine could not open what it was given (play state 10); returns true when
  // it opened something else instead, and the failure is then not shown.
  void setOpenFailureHandler(std::function<bool()> handler) {
    openFailureHandler_ = std::move(handler);
  }

  // The engine's two events.
  void OnOpenStateChange(int state);
  void OnStatusChange();
  // The timers' ticks.
  void RealTimeTick();
  void BufferingTick();
  void NowPlayingTick();

  // Reads the current item's length from the engine; the progress range follows it.
  void RefreshMediaInfo();
  // Whole seconds of the current item; 0 for a live stream or while unknown.
  int mediaDuration() const { return mediaDuration_; }

  void ShowPlaySymbol(bool play);
  // The status line of an address that cannot be opened, for one the engine is never given. It
  // stays when the stop of what played before arrives after it.
  void ShowCannotOpen();
  void SetProgressValue(int value);
  // Which of a station's several sources plays (1-based) and how many it has; the now-playing
  // line names it ("源 2/3") when there are several.
  void ShowSource(int current, int count);
  // The sleep timer's time left, shown after the now-playing line; empty when it does not count.
  void ShowSleepRemaining(const QString& text);
  // The recording's elapsed time, shown after the now-playing line; empty when not recording.
  void ShowRecordingElapsed(const QString& text);
  int progressMaximum() const { return progressMaximum_; }
  int progressValue() const { return progressValue_; }
  bool progressEnabled() const { return progressEnabled_; }
  // The programme on now on the channel that plays, from its programme guide, and the next one
  // (its time and title); empty for none. The now-playing line shows the programme when the
  // station sends no title of its own, and the status line's tip the next one.
  void ShowProgramme(const QString& now, const QString& next);
  const QString& programme() const { return programme_; }
  // The half-second time and progress refresh stops (pause, stop).
  void StopRealTimeClock();

  const QString& statusLine() const { return statusLine_; }
  // The title the station sends for what it plays now; empty when it sends none or nothing plays.
  const QString& streamTitle() const { return streamTitle_; }
  const QTimer& realTimeClock() const { return realTimeClock_; }
  const QTimer& bufferingClock() const { return bufferingClock_; }
  const QTimer& nowPlayingClock() const { return nowPlayingClock_; }

 Q_SIGNALS:
  void statusLineChanged(const QString& line);
  void timeTextChanged(const QString& text);
  void progressRangeChanged(int maximum);
  void progressValueChanged(int value);
  void progressEnabledChanged(bool enabled);
  // true: the play symbol; false: the pause symbol.
  void playSymbolChanged(bool play);
  // Line breaks are "\r\n".
  void trayTipChanged(const QString& tip);
  // What plays: the station's (or file's) name and the title it sends now; both empty when
  // nothing plays, the title empty when the station sends none.
  void nowPlayingChanged(const QString& name, const QString& title);
  // The status line's tool tip; empty for none.
  void statusTipChanged(const QString& tip);
  // The programme on now (see ShowProgramme).
  void programmeChanged(const QString& programme);
  // Every play state the engine reports.
  void playStateChanged(int state);

 private:
  // A state's text after one space, or a whole line.
  void SetStatus(const QString& text);
  void SetStatusLine(const QString& line);
  void SetProgressRange(int maximum);
  // Reads the stream's title; a change shows in the now-playing line.
  void RefreshStreamTitle();
  void ClearNowPlaying();
  void AnnounceNowPlaying(const QString& name);
  // " 正在播放  " + the name, the source that plays when there are several, the stream's title
  // (or the programme on) after it when there is one, the sleep timer's time left and the
  // recording's elapsed time.
  void ShowNowPlayingLine();
  // Sets one of the notes after the now-playing line and shows the line anew.
  void SetNowPlayingNote(QString& note, const QString& text);
  void SetProgressEnabled(bool enabled);

  MediaEngine& engine_;
  StationSelection& selection_;
  std::function<bool()> openFailureHandler_;
  QTimer realTimeClock_;
  QTimer bufferingClock_;
  QTimer nowPlayingClock_;
  QString statusLine_;
  QString streamTitle_;
  QString sleepRemaining_;
  QString source_;  // "源 2/3", or empty
  QString programme_;
  QString recordingElapsed_;
  bool nowPlayingShown_ = false;      // the status line is the now-playing line
  bool nowPlayingAnnounced_ = false;  // nowPlayingChanged last told of something playing
  bool refusalShown_ = false;         // the status line is ShowCannotOpen's
  int mediaDuration_ = 0;
  int progressMaximum_ = 100;
  int progressValue_ = 0;
  bool progressEnabled_ = true;
};

}  // namespace quenvox
