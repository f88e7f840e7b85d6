#include "engine/engine_loader.h"

#include <algorithm>

#include "core/app_paths.h"

namespace quenvox {

EngineLoader::EngineLoader(CreateEngineFunction create, EngineOptions options)
    : options_(std::move(options)), create_(create) {}

EngineLoader::EngineLoader(QString libraryPath, EngineOptions options)
    : options_(std::move(options)), library_(std::move(libraryPath)) {}

// The engine goes first; the module stays mapped (QLibrary never unloads on destruction).
EngineLoader::~EngineLoader() = default;

QString EngineLoader::defaultModulePath() {
  return ModulePath(QStringLiteral("quenvox-mpv"));
}

bool EngineLoader::ensureEngine() {
  if (engine_) return true;
  CreateEngineFunction create = create_;
  QString failure = QStringLiteral("the engine could not be created");
  if (!create) {
    if (library_.load()) {
      create = reinterpret_cast<CreateEngineFunction>(library_.resolve(kCreateEngineSymbol));
    }
    if (!create) failure = library_.errorString();
  }
  if (create) engine_.reset(create(options_));
  if (!engine_) {
    if (!warned_) {
      warned_ = true;
      qWarning("Quenvox: playback is unavailable: %s", qUtf8Printable(failure));
    }
    return false;
  }

  engine_->setEvents({
      .openStateChange = [this](int state) { raiseOpenStateChange(state); },
      .statusChange = [this] { raiseStatusChange(); },
      .fullScreenChange = {},
  });
  engine_->setVolume(volume_);
  engine_->setBalance(balance_);
  engine_->setPlayCount(playCount_);
  engine_->setStretchToFit(stretchToFit_);
  engine_->setAutoStart(false);  // the kept address is only written here; the caller plays it
  if (!url_.isEmpty()) engine_->setURL(url_);
  engine_->setAutoStart(autoStart_);
  return true;
}

void EngineLoader::reportUnavailable() {
  for (int state : {kPlayTransitioning, kPlayUnavailable}) reportState(state);
}

// Like the engine, the state read back is the one of the last statusChange delivered.
void EngineLoader::reportState(int state) {
  post([this, state] {
    playState_ = state;
    raiseStatusChange();
  });
}

QString EngineLoader::URL() const {
  return engine_ ? engine_->URL() : url_;
}

void EngineLoader::setURL(const QString& url) {
  url_ = url;
  if (engine_) {
    engine_->setURL(url);
  } else if (autoStart_) {
    play();
  }
}

int EngineLoader::playState() const {
  return engine_ ? engine_->playState() : playState_;
}

void EngineLoader::setFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  post([this, on] { raiseFullScreenChange(on); });
}

bool EngineLoader::stretchToFit() const {
  return engine_ ? engine_->stretchToFit() : stretchToFit_;
}

void EngineLoader::setStretchToFit(bool on) {
  stretchToFit_ = on;
  if (engine_) engine_->setStretchToFit(on);
}

void EngineLoader::close() {
  url_.clear();
  if (engine_) {
    engine_->close();
  } else {
    stop();
  }
}

void EngineLoader::play() {
  if (ensureEngine()) {
    engine_->play();
  } else {
    reportUnavailable();
  }
}

void EngineLoader::stop() {
  if (engine_) {
    engine_->stop();
  } else if (playState_ != kPlayUndefined && playState_ != kPlayStopped) {
    reportState(kPlayStopped);  // after a failed start
  }
}

void EngineLoader::pause() {
  if (engine_) engine_->pause();
}

double EngineLoader::currentPosition() const {
  return engine_ ? engine_->currentPosition() : 0;
}

void EngineLoader::setCurrentPosition(double seconds) {
  if (engine_) engine_->setCurrentPosition(seconds);
}

QString EngineLoader::currentPositionString() const {
  return engine_ ? engine_->currentPositionString() : QString();
}

int EngineLoader::volume() const {
  return engine_ ? engine_->volume() : volume_;
}

void EngineLoader::setVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  if (engine_) engine_->setVolume(volume_);
}

int EngineLoader::balance() const {
  return engine_ ? engine_->balance() : balance_;
}

void EngineLoader::setBalance(int balance) {
  balance_ = std::clamp(balance, -100, 100);
  if (engine_) engine_->setBalance(balance_);
}

int EngineLoader::playCount() const {
  return engine_ ? engine_->playCount() : playCount_;
}

void EngineLoader::setPlayCount(int count) {
  playCount_ = std::max(1, count);
  if (engine_) engine_->setPlayCount(playCount_);
}

bool EngineLoader::autoStart() const {
  return engine_ ? engine_->autoStart() : autoStart_;
}

void EngineLoader::setAutoStart(bool autoStart) {
  autoStart_ = autoStart;
  if (engine_) engine_->setAutoStart(autoStart);
}

QString EngineLoader::getItemInfo(const QString& attribute) const {
  return engine_ ? engine_->getItemInfo(attribute) : QString();
}

int EngineLoader::bufferingProgress() const {
  return engine_ ? engine_->bufferingProgress() : 0;
}

}  // namespace quenvox
