#include "engine/engine_loader.h"

#include <algorithm>
#include <utility>

#include "core/app_paths.h"

namespace quenvox {

EngineLoader::EngineLoader(CreateEngineFunction create, EngineOptions options)
    : options_(std::move(options)), create_(create) {}

EngineLoader::EngineLoader(QString libraryPath, EngineOptions options)
    : options_(std::move(options)), library_(std::move(libraryPath)) {}

// A preload still running is waited for (it ends on its own within a moment); then the engine
// goes first. The module stays mapped (QLibrary never unloads on destruction).
EngineLoader::~EngineLoader() {
  if (preloader_.joinable()) preloader_.join();
}

QString EngineLoader::defaultModulePath() {
  return ModulePath(QStringLiteral("quenvox-mpv"));
}

std::unique_ptr<MediaEngine> EngineLoader::createEngine(QString& failure) {
  if (!create_ && library_.load()) {
    create_ = reinterpret_cast<CreateEngineFunction>(library_.resolve(kCreateEngineSymbol));
  }
  if (!create_) {
    failure = library_.errorString();
    return nullptr;
  }
  std::unique_ptr<MediaEngine> engine(create_(options_));
  if (!engine) failure = QStringLiteral("the engine could not be created");
  return engine;
}

bool EngineLoader::ensureEngine() {
  if (engine_) return true;
  QString failure;
  std::unique_ptr<MediaEngine> engine = createEngine(failure);
  if (!engine) {
    if (!warned_) {
      warned_ = true;
      qWarning("Quenvox: playback is unavailable: %s", qUtf8Printable(failure));
    }
    return false;
  }
  adoptEngine(std::move(engine));
  return true;
}

void EngineLoader::adoptEngine(std::unique_ptr<MediaEngine> engine) {
  engine_ = std::move(engine);
  engine_->setEvents({
      .openStateChange = [this](int state) { raiseOpenStateChange(state); },
      .statusChange = [this] { raiseStatusChange(); },
      .fullScreenChange = {},
  });
  engine_->setVolume(kept_.volume);
  engine_->setBalance(kept_.balance);
  engine_->setPlayCount(kept_.playCount);
  engine_->setStretchToFit(kept_.stretchToFit);
  engine_->setRequestHeaders(headers_);
  engine_->setPreferredLanguages(kept_.languages);
  engine_->setTracksChangeHandler([this] { raiseTracksChange(); });
  engine_->setAutoStart(false);  // the kept address is only written here; the caller plays it
  if (!url_.isEmpty()) engine_->setURL(url_);
  engine_->setAutoStart(kept_.autoStart);
}

void EngineLoader::preload() {
  if (engine_ || preloadStarted_) return;
  preloadStarted_ = true;
  preloader_ = std::thread([this] {
    QString failure;  // a play reports it when it tries again
    preloaded_ = createEngine(failure);
    post([this] { finishPreload(); });
  });
}

void EngineLoader::finishPreload() {
  preloader_.join();
  if (preloaded_) adoptEngine(std::move(preloaded_));
  if (std::exchange(playAfterPreload_, false)) {
    play();
  } else if (engine_) {
    engine_->preload();  // the engine gets its own first start over with
  }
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
  } else if (kept_.autoStart) {
    play();
  }
}

void EngineLoader::setRequestHeaders(const RequestHeaders& headers) {
  headers_ = headers;
  if (engine_) engine_->setRequestHeaders(headers);
}

int EngineLoader::playState() const {
  return engine_ ? engine_->playState() : playState_;
}

void EngineLoader::setFullScreen(bool on) {
  if (on == kept_.fullScreen) return;
  kept_.fullScreen = on;
  post([this, on] { raiseFullScreenChange(on); });
}

bool EngineLoader::stretchToFit() const {
  return engine_ ? engine_->stretchToFit() : kept_.stretchToFit;
}

void EngineLoader::setStretchToFit(bool on) {
  kept_.stretchToFit = on;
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
  if (preloader_.joinable()) {
    playAfterPreload_ = true;
    return;
  }
  if (ensureEngine()) {
    engine_->play();
  } else {
    reportUnavailable();
  }
}

void EngineLoader::stop() {
  playAfterPreload_ = false;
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
  return engine_ ? engine_->volume() : kept_.volume;
}

void EngineLoader::setVolume(int volume) {
  kept_.volume = std::clamp(volume, 0, 100);
  if (engine_) engine_->setVolume(kept_.volume);
}

int EngineLoader::balance() const {
  return engine_ ? engine_->balance() : kept_.balance;
}

void EngineLoader::setBalance(int balance) {
  kept_.balance = std::clamp(balance, -100, 100);
  if (engine_) engine_->setBalance(kept_.balance);
}

int EngineLoader::playCount() const {
  return engine_ ? engine_->playCount() : kept_.playCount;
}

void EngineLoader::setPlayCount(int count) {
  kept_.playCount = std::max(1, count);
  if (engine_) engine_->setPlayCount(kept_.playCount);
}

bool EngineLoader::autoStart() const {
  return engine_ ? engine_->autoStart() : kept_.autoStart;
}

void EngineLoader::setAutoStart(bool autoStart) {
  kept_.autoStart = autoStart;
  if (engine_) engine_->setAutoStart(autoStart);
}

MediaFacts EngineLoader::currentMedia() const {
  return engine_ ? engine_->currentMedia() : MediaFacts();
}

int EngineLoader::bufferingProgress() const {
  return engine_ ? engine_->bufferingProgress() : 0;
}

std::vector<MediaTrack> EngineLoader::tracks() const {
  return engine_ ? engine_->tracks() : std::vector<MediaTrack>();
}

void EngineLoader::selectTrack(TrackKind kind, int id) {
  if (engine_) engine_->selectTrack(kind, id);
}

void EngineLoader::setPreferredLanguages(const TrackLanguages& languages) {
  kept_.languages = languages;
  if (engine_) engine_->setPreferredLanguages(languages);
}

// Nothing is recorded before the engine exists: nothing plays then.
QString EngineLoader::recordingExtension() const {
  return engine_ ? engine_->recordingExtension() : QString();
}

bool EngineLoader::recordFrom(double fromSeconds, const QString& path) {
  return engine_ && engine_->recordFrom(fromSeconds, path);
}

void EngineLoader::stopRecording(std::optional<double> cutAtSeconds) {
  if (engine_) engine_->stopRecording(cutAtSeconds);
}

bool EngineLoader::recordingFailed() const {
  return engine_ && engine_->recordingFailed();
}

}  // namespace quenvox
