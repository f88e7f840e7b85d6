#include "playback/player_status.h"

#include "core/app_paths.h"
#include "core/text.h"
#include "core/trace.h"
#include "engine/media_engine.h"
#include "platform/local_path.h"
#include "platform/timer.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr int kRealTimeMs = 500;
constexpr int kBufferingMs = 600;
constexpr int kNowPlayingMs = 500;
constexpr int kLiveSliderMaximum = 10;
constexpr int kInvalidSliderMaximum = 100;

const QString& NowPlayingPrefix() {
  static const QString prefix = QStringLiteral(" 正在播放  ");
  return prefix;
}

}  // namespace

QString OpenStateText(int state) {
  static const char16_t* const texts[] = {
      u"不确定的状态",
      u"新的播放列表已被加载",
      u"正在定位播放列表",
      u"正在连接服务器上的播放列表",
      u"正在加载播放列表",
      u"正在打开播放列表",
      u"播放列表处于打开状态",
      u"播放列表被改变",
      u"新的媒体文件已被加载",
      u"正在定位媒体文件",
      u"正在连接服务器上的媒体文件",
      u"正在加载媒体",
      u"正在打开媒体文件",
      u"媒体已被打开",
      u"开始获取编码器",
      u"结束编码器获取",
      u"开始许可证获取",
      u"结束许可证获取",
      u"开始个性化设置",
      u"结束个性化设置",
      u"正在等待媒体文件",
      u"正在打开一个未知类型的URL",
  };
  if (state < 0 || state >= static_cast<int>(std::size(texts))) return {};
  return QString::fromUtf16(texts[state]);
}

QString PlayStateText(int state) {
  static const char16_t* const texts[] = {
      u"未知状态",
      u"已停止",
      u"已暂停",
      u"正在播放",
      u"正在向前搜索流媒体",
      u"正在向后搜索流媒体",
      u"正在缓冲,请稍后... ",
      u"连接中,请稍后...",
      u"已停止",
      u"连接中,请稍后...",
      u"链接无效...",
      u"连接失败,尝试重新连接,请稍后...",
      u"无法打开声音输出设备",
      u"播放组件不可用,无法播放",
  };
  if (state < 0 || state >= static_cast<int>(std::size(texts))) return {};
  return QString::fromUtf16(texts[state]);
}

QString NowPlayingTip(QStringView separator, const QString& name) {
  return Config().ReadText(keys::kSoftName) + separator.toString() + name;
}

PlayerStatus::PlayerStatus(MediaEngine& engine, StationSelection& selection, QObject* parent)
    : QObject(parent), engine_(engine), selection_(selection) {
  connect(&realTimeClock_, &QTimer::timeout, this, &PlayerStatus::RealTimeTick);
  connect(&bufferingClock_, &QTimer::timeout, this, &PlayerStatus::BufferingTick);
  connect(&nowPlayingClock_, &QTimer::timeout, this, &PlayerStatus::NowPlayingTick);
}

void PlayerStatus::SetStatus(const QString& text) {
  SetStatusLine(u' ' + text);
}

void PlayerStatus::SetStatusLine(const QString& line) {
  nowPlayingShown_ = false;
  refusalShown_ = false;
  statusLine_ = line;
  Trace(u"status", line);
  Q_EMIT statusLineChanged(line);
}

void PlayerStatus::SetProgressRange(int maximum) {
  progressMaximum_ = maximum;
  Q_EMIT progressRangeChanged(maximum);
}

void PlayerStatus::SetProgressValue(int value) {
  progressValue_ = value;
  Q_EMIT progressValueChanged(value);
}

void PlayerStatus::SetProgressEnabled(bool enabled) {
  progressEnabled_ = enabled;
  Q_EMIT progressEnabledChanged(enabled);
}

void PlayerStatus::ShowPlaySymbol(bool play) {
  Q_EMIT playSymbolChanged(play);
}

void PlayerStatus::ShowCannotOpen() {
  SetStatus(PlayStateText(kPlayReady));
  refusalShown_ = true;
}

void PlayerStatus::StopRealTimeClock() {
  SetTimerInterval(realTimeClock_, 0);
}

void PlayerStatus::RefreshMediaInfo() {
  mediaDuration_ = static_cast<int>(TruncToInt(engine_.currentMedia().length.value_or(0)));
  SetProgressRange(mediaDuration_);
}

void PlayerStatus::OnOpenStateChange(int state) {
  SetStatus(OpenStateText(state));
}

void PlayerStatus::RefreshStreamTitle() {
  const QString title = CleanTitle(engine_.currentMedia().streamTitle);
  if (title == streamTitle_) return;
  streamTitle_ = title;
  if (nowPlayingShown_) ShowNowPlayingLine();
  AnnounceNowPlaying(selection_.nowPlaying());
}

void PlayerStatus::AnnounceNowPlaying(const QString& name) {
  nowPlayingAnnounced_ = !name.isEmpty() || !streamTitle_.isEmpty();
  Q_EMIT nowPlayingChanged(name, streamTitle_);
}

void PlayerStatus::ClearNowPlaying() {
  streamTitle_.clear();
  if (nowPlayingAnnounced_) AnnounceNowPlaying(QString());
}

void PlayerStatus::ShowNowPlayingLine() {
  QString line = NowPlayingPrefix() + selection_.nowPlaying();
  if (!source_.isEmpty()) line += QStringLiteral("  ") + source_;
  const QString& title = streamTitle_.isEmpty() ? programme_ : streamTitle_;
  if (!title.isEmpty()) line += QStringLiteral(" — ") + title;
  if (!sleepRemaining_.isEmpty()) line += QStringLiteral("  [睡眠 %1]").arg(sleepRemaining_);
  if (!recordingElapsed_.isEmpty()) line += QStringLiteral("  [录音中 %1]").arg(recordingElapsed_);
  SetStatusLine(line);
  nowPlayingShown_ = true;
}

void PlayerStatus::SetNowPlayingNote(QString& note, const QString& text) {
  note = text;
  if (nowPlayingShown_) ShowNowPlayingLine();
}

void PlayerStatus::ShowSource(int current, int count) {
  SetNowPlayingNote(source_,
                    count > 1 ? QStringLiteral("源 %1/%2").arg(current).arg(count) : QString());
}

void PlayerStatus::ShowSleepRemaining(const QString& text) {
  SetNowPlayingNote(sleepRemaining_, text);
}

void PlayerStatus::ShowRecordingElapsed(const QString& text) {
  SetNowPlayingNote(recordingElapsed_, text);
}

void PlayerStatus::ShowProgramme(const QString& now, const QString& next) {
  SetNowPlayingNote(programme_, now);
  Q_EMIT statusTipChanged(next.isEmpty() ? QString() : QStringLiteral("下一节目: ") + next);
  Q_EMIT programmeChanged(now);
}

void PlayerStatus::OnStatusChange() {
  const int state = engine_.playState();
  if (state == kPlayReady && openFailureHandler_ && openFailureHandler_()) return;
  switch (state) {
    case kPlayStopped:
      SetTimerInterval(realTimeClock_, 0);
      SetTimerInterval(bufferingClock_, 0);
      engine_.controls().stop();
      ShowPlaySymbol(true);
      ClearNowPlaying();
      break;
    case kPlayPaused:
      SetTimerInterval(realTimeClock_, 0);
      break;
    case kPlayPlaying:
      RefreshMediaInfo();
      if (mediaDuration_ == 0) {
        SetProgressRange(kLiveSliderMaximum);
        SetProgressValue(0);
        SetProgressEnabled(false);
      } else {
        SetProgressEnabled(true);
        ShowPlaySymbol(false);
      }
      SetTimerInterval(bufferingClock_, 0);
      SetTimerInterval(realTimeClock_, kRealTimeMs);
      SetTimerInterval(nowPlayingClock_, kNowPlayingMs);
      break;
    case kPlayBuffering:
      SetTimerInterval(bufferingClock_, kBufferingMs);
      break;
    case kPlayMediaEnded:
      SetTimerInterval(realTimeClock_, 0);
      SetTimerInterval(bufferingClock_, 0);
      engine_.controls().stop();
      ClearNowPlaying();
      break;
    case kPlayTransitioning:
      Q_EMIT timeTextChanged(QString());
      ShowPlaySymbol(true);
      ClearNowPlaying();
      break;
    case kPlayReady:  // also when a dropped stream's reconnects are used up
    case kPlayNoAudioOutput:
    case kPlayUnavailable:
      SetTimerInterval(realTimeClock_, 0);
      SetTimerInterval(bufferingClock_, 0);
      SetProgressRange(kInvalidSliderMaximum);
      SetProgressValue(0);
      ClearNowPlaying();
      break;
    default:
      break;
  }
  if (state != kPlayStopped || !refusalShown_) SetStatus(PlayStateText(state));
  Q_EMIT playStateChanged(state);
}

void PlayerStatus::RealTimeTick() {
  Q_EMIT timeTextChanged(engine_.controls().currentPositionString());
  RefreshStreamTitle();
  if (mediaDuration_ > 0) {
    SetProgressValue(static_cast<int>(TruncToInt(engine_.controls().currentPosition())));
  }
}

void PlayerStatus::BufferingTick() {
  SetStatus(QStringLiteral("正在缓冲:%1%").arg(engine_.network().bufferingProgress()));
}

void PlayerStatus::NowPlayingTick() {
  SetTimerInterval(nowPlayingClock_, 0);
  if (engine_.playState() != kPlayPlaying) return;
  const QString url = engine_.URL();
  if (UrlNamesLocalFile(url)) {
    // Only the program starts local files, and it starts them by their path.
    const QString name = FileNameOf(url);
    selection_.setNowPlaying(name);
    Q_EMIT trayTipChanged(NowPlayingTip(u"\r\n正在播放:", name));
  }
  streamTitle_ = CleanTitle(engine_.currentMedia().streamTitle);
  ShowNowPlayingLine();
  AnnounceNowPlaying(selection_.nowPlaying());
}

}  // namespace quenvox
