#pragma once

#include <QLibrary>
#include <QObject>
#include <QString>
#include <memory>
#include <thread>

#include "engine/media_engine.h"

namespace quenvox {

// What the program holds from start-up. Until the first play it only keeps the settings it is
// given and answers from them (play state 0), so starting the program never loads libmpv. The
// first play (or an address written with autoStart on) creates the real engine from the module,
// hands it the kept values and from then on forwards every call and every event. Full screen is
// only a flag for the window and stays here.
//
// A module that is missing or an engine that cannot be created is reported as play state 13,
// playback unavailable (posted, with one warning on stderr); each later play tries again.
//
// preload() loads the module and creates the engine on a worker thread ahead of the first play
// (it costs about 150 ms) and then lets the engine preload itself; a play while it runs is
// carried out once the engine is there instead, and a failed preload leaves the first play to try
// again itself.
class EngineLoader final : public MediaEngine {
 public:
  // The engine comes from this function (tests pass the directly linked module's).
  EngineLoader(CreateEngineFunction create, EngineOptions options);
  // The engine comes from the module at `libraryPath` (QLibrary naming: without "lib"/".so").
  EngineLoader(QString libraryPath, EngineOptions options);
  ~EngineLoader() override;

  // The engine module of the program.
  static QString defaultModulePath();

  // The engine once created, else null.
  MediaEngine* engine() const { return engine_.get(); }

  QString URL() const override;
  void setURL(const QString& url) override;
  void setRequestHeaders(const RequestHeaders& headers) override;
  int playState() const override;
  bool fullScreen() const override { return kept_.fullScreen; }
  void setFullScreen(bool on) override;
  bool stretchToFit() const override;
  void setStretchToFit(bool on) override;
  void close() override;
  void preload() override;

  void play() override;
  void stop() override;
  void pause() override;
  double currentPosition() const override;
  void setCurrentPosition(double seconds) override;
  QString currentPositionString() const override;

  int volume() const override;
  void setVolume(int volume) override;
  int balance() const override;
  void setBalance(int balance) override;
  int playCount() const override;
  void setPlayCount(int count) override;
  bool autoStart() const override;
  void setAutoStart(bool autoStart) override;

  MediaFacts currentMedia() const override;
  int bufferingProgress() const override;

  std::vector<MediaTrack> tracks() const override;
  void selectTrack(TrackKind kind, int id) override;
  void setPreferredLanguages(const TrackLanguages& languages) override;
  QString recordingExtension() const override;
  bool recordFrom(double fromSeconds, const QString& path) override;
  void stopRecording(std::optional<double> cutAtSeconds) override;
  bool recordingFailed() const override;

 private:
  // Creates the engine on first use; false when that fails.
  bool ensureEngine();
  // Loads the module if need be and creates an engine; on any thread.
  std::unique_ptr<MediaEngine> createEngine(QString& failure);
  // Makes `engine` the one calls go to and hands it the kept address and values.
  void adoptEngine(std::unique_ptr<MediaEngine> engine);
  // On the GUI thread once the worker has finished.
  void finishPreload();
  void reportUnavailable();
  void reportState(int state);
  template <typename Fn>
  void post(Fn&& fn) {
    QMetaObject::invokeMethod(&dispatcher_, std::forward<Fn>(fn), Qt::QueuedConnection);
  }

  const EngineOptions options_;
  CreateEngineFunction create_ = nullptr;
  QLibrary library_;
  bool warned_ = false;
  QObject dispatcher_;  // posted events; destroyed with the loader, which drops them
  std::unique_ptr<MediaEngine> engine_;

  // The worker owns create_, library_ and preloaded_ until it is joined.
  std::thread preloader_;
  std::unique_ptr<MediaEngine> preloaded_;
  bool preloadStarted_ = false;  // at most one preload
  bool playAfterPreload_ = false;

  // Kept until the engine exists; full screen stays here.
  QString url_;
  RequestHeaders headers_;  // kept for the engine, like the address
  int playState_ = kPlayUndefined;
  EngineValues kept_;
};

}  // namespace quenvox
