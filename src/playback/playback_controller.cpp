#include "playback/playback_controller.h"

#include <QFileInfo>

#include "core/app.h"
#include "core/text.h"
#include "platform/local_path.h"
#include "platform/prompt.h"
#include "platform/timer.h"
#include "shell/main_window.h"

namespace quenvox {
namespace {

constexpr int kBalanceCentre = 10;

const QString& MissingFileText() {
  static const QString text =
      QStringLiteral("对不起，您要播放的媒体文件不存在！请重新打开或指定地址！");
  return text;
}

}  // namespace

int BalanceFromSlider(int p) {
  if (p < kBalanceCentre) return -10 * (kBalanceCentre - p);
  return 10 * (p - kBalanceCentre);
}

int SeekTargetFromClick(int x, int width, int maximum) {
  const qint64 half = TruncToInt(width / 2.0);
  const qint64 target = TruncToInt(static_cast<double>(maximum) * x / (width - 15.0));
  return static_cast<int>(x < half ? target - 5 : target);
}

PlaybackController::PlaybackController(MainWindow& window, MediaEngine& engine)
    : w_(window), engine_(engine) {}

void PlaybackController::OpenMedia(const QString& address) {
  if (!address.isEmpty()) {
    ResetSound();
    if (IsLocalPath(address)) {
      if (!QFileInfo::exists(address)) {
        ShowMessage(&w_, MissingFileText(), Config().ReadText(keys::kSoftName),
                    PromptIcon::Information, PromptButtons::Ok);
        return;
      }
      RememberOpenDirectory(address);
      lastLocalFile_ = address;
      StartMedia(address);
    }
    if (address.contains(u"://")) StartMedia(address);
    return;
  }
  const ConfigStore config = Config();
  const QString chosen =
      AskOpenFile(&w_, config.ReadText(keys::kFilter), config.ReadText(keys::kOpenlist));
  if (chosen.isEmpty()) return;
  ResetSound();
  RememberOpenDirectory(chosen);
  lastLocalFile_ = chosen;
  StartMedia(chosen);
}

void PlaybackController::StartMedia(const QString& address) {
  engine_.setURL(address);
  Config().PushHistory(address);
  App().engine.currentMedia = engine_.currentMedia();
  engine_.controls().play();
}

void PlaybackController::RememberOpenDirectory(const QString& path) {
  Config().WriteText(keys::kOpenlist, FolderOf(path));
}

void PlaybackController::ApplyVolume() {
  const int volume = w_.滑块条_音量->value();
  engine_.settings().setVolume(volume);
  Config().WriteInt(keys::kVol, volume);
}

void PlaybackController::ApplyBalance() {
  engine_.settings().setBalance(BalanceFromSlider(w_.滑块条_声道->value()));
}

void PlaybackController::ResetSound() {
  ApplyVolume();
  w_.滑块条_声道->setValue(kBalanceCentre);
  ApplyBalance();
}

void PlaybackController::RefreshMediaInfo() {
  const QString duration = App().engine.currentMedia
                               ? App().engine.currentMedia->getItemInfo(QStringLiteral("Duration"))
                               : QString();
  mediaDuration_ = static_cast<int>(TruncToInt(ToNumber(duration)));
  w_.进度滑块条->setMaximum(mediaDuration_);
}

void PlaybackController::TogglePlayPause() {
  switch (engine_.playState()) {
    case kPlayPlaying:
      RefreshMediaInfo();
      if (mediaDuration_ == 0) return;  // a live stream cannot pause
      w_.ShowPlaySymbol(true);
      engine_.controls().pause();
      SetTimerInterval(w_.实时时钟, 0);
      break;
    case kPlayPaused:
    case kPlayStopped:
      w_.ShowPlaySymbol(false);
      App().engine.currentMedia = engine_.currentMedia();
      engine_.controls().play();
      break;
    default:
      break;
  }
}

void PlaybackController::StopPlayback() {
  SetTimerInterval(w_.实时时钟, 0);
  engine_.controls().stop();
  w_.进度滑块条->setValue(0);
}

void PlaybackController::ToggleMute() {
  muted_ = !muted_;
  w_.ShowMuted(muted_);
  engine_.settings().setVolume(muted_ ? 0 : w_.滑块条_音量->value());
}

void PlaybackController::ToggleFullScreen() {
  engine_.setFullScreen(!engine_.fullScreen());
}

void PlaybackController::SeekFromClick(int x) {
  const int target = SeekTargetFromClick(x, w_.进度滑块条->width(), w_.进度滑块条->maximum());
  engine_.controls().setCurrentPosition(target);
  w_.进度滑块条->setValue(target);
}

void PlaybackController::PlayDroppedFile(const QString& path) {
  lastLocalFile_ = path;
  StartMedia(path);
}

}  // namespace quenvox
