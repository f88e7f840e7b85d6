#include "playback/playback_controller.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/app_paths.h"
#include "core/text.h"
#include "engine/engine_address.h"
#include "engine/media_engine.h"
#include "platform/local_path.h"
#include "playback/player_status.h"
#include "stations/channel_extras.h"

namespace quenvox {
namespace {

constexpr int kBalanceCentre = 10;
// Longer addresses are no station's: servers refuse them, and they are never cut to fit.
constexpr qsizetype kMaxAddressLength = 8192;

// The headers sent for a stream whose station names none; empty: the engine's own.
constexpr ConfigKey kDefaultUserAgent{u"main", u"UserAgent"};
constexpr ConfigKey kDefaultReferrer{u"main", u"Referrer"};

// Values of config.ini are held to the side file's rule: one line of printable text.
RequestHeaders WithDefaults(RequestHeaders headers) {
  if (headers.userAgent.isEmpty()) {
    headers.userAgent = ExtrasValue(Config().ReadText(kDefaultUserAgent));
  }
  if (headers.referrer.isEmpty())
    headers.referrer = ExtrasValue(Config().ReadText(kDefaultReferrer));
  return headers;
}

bool CanStart(const QString& address) {
  const AddressKind kind = classifyAddress(address);
  return kind == AddressKind::Network ||
         (kind == AddressKind::LocalFile && QFileInfo::exists(address));
}

// "javascript:...", "file://...": an address with a scheme the player does not open, unlike a
// bare name ("a.mp3").
bool HasScheme(const QString& address) {
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  return kScheme.match(address).hasMatch();
}

}  // namespace

// The slider's 0 to 20 becomes -100 to 100 with the centre at 10: position 4 gives -60, position
// 15 gives 50.
int BalanceFromSlider(int p) {
  if (p < kBalanceCentre) return -10 * (kBalanceCentre - p);
  return 10 * (p - kBalanceCentre);
}

// Scales the click over the width less 15 pixels, and takes 5 off in the left half. With width 215
// and maximum 200, x = 50 gives 50 - 5 = 45, while x = 150 gives 150.
int SeekTargetFromClick(int x, int width, int maximum) {
  const qint64 half = TruncToInt(width / 2.0);
  const qint64 target = TruncToInt(static_cast<double>(maximum) * x / (width - 15.0));
  return static_cast<int>(x < half ? target - 5 : target);
}

PlaybackController::PlaybackController(MediaEngine& engine, PlayerStatus& status, QObject* parent)
    : QObject(parent), engine_(engine), status_(status) {
  status_.setOpenFailureHandler([this] { return OpenSpareAddress(); });
  connect(&status_, &PlayerStatus::playStateChanged, this, [this](int state) {
    if (state == kPlayPlaying) sources_.Playing();
  });
}

void PlaybackController::ForgetStation() {
  sources_.Clear();
  headers_ = {};
  status_.ShowSource(0, 0);
}

bool PlaybackController::OpenMedia(const QString& address) {
  ForgetStation();
  return OpenAddress(address);
}

bool PlaybackController::OpenStation(const QStringList& addresses, const RequestHeaders& headers) {
  sources_.Reset(addresses);
  headers_ = headers;
  // None can be started: the first one's failure is the one shown.
  return OpenSpareAddress() || OpenMedia(addresses.value(0));
}

bool PlaybackController::OpenSpareAddress() {
  // Those that cannot be started are passed over without a word.
  const std::optional<QString> next = sources_.Next(CanStart);
  if (!next) return false;
  status_.ShowSource(sources_.current(), sources_.count());
  return OpenAddress(*next);
}

// True means the engine was told to play, not that sound has come: a network failure shows up
// later, through the open-failure handler. The spares are left alone here, because
// OpenSpareAddress calls this while others still wait.
bool PlaybackController::OpenAddress(const QString& address) {
  if (address.isEmpty() || address.size() > kMaxAddressLength) {
    status_.ShowCannotOpen();
    return false;
  }
  // Done before the address is classified, so the balance returns to the centre even when the
  // address is then refused or its file is missing.
  ResetSound();
  switch (classifyAddress(address)) {
    case AddressKind::LocalFile:
      if (!QFileInfo::exists(address)) {
        Q_EMIT fileMissing(address);
        return false;
      }
      RememberOpenDirectory(address);
      break;
    case AddressKind::Network:
      break;
    case AddressKind::Refused:
      // A bare name such as "a.mp3" is turned down silently; only an address with a scheme shows
      // the failure.
      if (HasScheme(address)) status_.ShowCannotOpen();
      return false;
  }
  StartMedia(address);
  return true;
}

bool PlaybackController::OpenStationAddress(const QString& address) {
  if (isStationAddress(address)) return OpenMedia(address);
  status_.ShowCannotOpen();
  return false;
}

// The address is recorded once the engine has it: the history's write waits for the disk.
void PlaybackController::StartMedia(const QString& address) {
  Start(address);
  Config().PushHistory(address);
}

void PlaybackController::Start(const QString& address) {
  lastAddress_ = address;
  engine_.setRequestHeaders(WithDefaults(headers_));
  engine_.setURL(address);
  engine_.controls().play();
}

void PlaybackController::RememberOpenDirectory(const QString& path) {
  Config().WriteText(keys::kOpenlist, FolderOf(path));
}

// The same volume again changes no state and leaves a mute in place, but is still sent to the
// engine and stored.
void PlaybackController::SetVolume(int volume) {
  if (volume != volume_) {
    volume_ = volume;
    Q_EMIT volumeChanged(volume);
    // A new volume brings the sound back, and the speaker picture with it.
    if (muted_) {
      muted_ = false;
      Q_EMIT mutedChanged(false);
    }
  }
  ApplyVolume();
}

// Muted, the engine stays silent whatever opens; the stored volume is the slider's.
void PlaybackController::ApplyVolume() {
  SetEngineVolume();
  Config().WriteInt(keys::kVol, volume_);
}

// The share scales only what the engine gets: volume 50 with a share of 0.5 sends 25, while the
// slider and config.ini keep 50.
void PlaybackController::SetEngineVolume() {
  engine_.settings().setVolume(muted_ ? 0 : qRound(volume_ * volumeShare_));
}

void PlaybackController::SetVolumeShare(double share) {
  volumeShare_ = share;
  SetEngineVolume();
}

void PlaybackController::SetBalancePosition(int position) {
  if (position != balancePosition_) {
    balancePosition_ = position;
    Q_EMIT balancePositionChanged(position);
  }
  // Sent even when the position is unchanged, so ResetSound reaches the engine with the slider
  // already at the centre.
  ApplyBalance();
}

void PlaybackController::ApplyBalance() {
  engine_.settings().setBalance(BalanceFromSlider(balancePosition_));
}

void PlaybackController::ResetSound() {
  ApplyVolume();
  SetBalancePosition(kBalanceCentre);
}

void PlaybackController::TogglePlayPause() {
  switch (engine_.playState()) {
    case kPlayPlaying:
      // Refreshed first, since the duration decides whether a pause is possible.
      status_.RefreshMediaInfo();
      if (status_.mediaDuration() == 0) return;  // a live stream cannot pause
      status_.ShowPlaySymbol(true);
      engine_.controls().pause();
      status_.StopRealTimeClock();
      break;
    case kPlayPaused:
    case kPlayStopped:
      status_.ShowPlaySymbol(false);
      // A station stopped by activating it again was closed: the engine holds no address.
      if (engine_.URL().isEmpty() && !lastAddress_.isEmpty()) engine_.setURL(lastAddress_);
      engine_.controls().play();
      break;
    default:
      break;
  }
}

void PlaybackController::StopPlayback() {
  status_.StopRealTimeClock();
  engine_.controls().stop();
  status_.SetProgressValue(0);
}

void PlaybackController::StopAndClose() {
  sources_.Clear();
  engine_.controls().stop();
  engine_.close();
}

void PlaybackController::ToggleMute() {
  muted_ = !muted_;
  Q_EMIT mutedChanged(muted_);
  SetEngineVolume();
}

void PlaybackController::ToggleFullScreen() {
  engine_.setFullScreen(!engine_.fullScreen());
}

void PlaybackController::EnterFullScreen() {
  engine_.setFullScreen(true);
}

void PlaybackController::LeaveFullScreen() {
  if (engine_.fullScreen()) engine_.setFullScreen(false);
}

void PlaybackController::SeekFromClick(int x, int width) {
  if (!status_.progressEnabled()) return;
  const int target = SeekTargetFromClick(x, width, status_.progressMaximum());
  engine_.controls().setCurrentPosition(target);
  status_.SetProgressValue(target);
}

// Keeps the target within the medium: with a duration of 180, a request for 200 goes to 180. An
// unknown or zero duration leaves the position alone.
void PlaybackController::SeekTo(int seconds) {
  if (!status_.progressEnabled() || status_.mediaDuration() <= 0) return;
  const int target = std::clamp(seconds, 0, status_.mediaDuration());
  engine_.controls().setCurrentPosition(target);
  status_.SetProgressValue(target);
}

// May pass a target below zero, as when going back 10 from second 5; SeekTo turns that -5 into 0.
void PlaybackController::SeekBy(int seconds) {
  SeekTo(static_cast<int>(TruncToInt(engine_.controls().currentPosition())) + seconds);
}

void PlaybackController::PlayDroppedFile(const QString& path) {
  ForgetStation();
  StartMedia(path);
}

void PlaybackController::PlayOwnFile(const QString& path) {
  ForgetStation();
  ResetSound();
  Start(path);
}

}  // namespace quenvox
