// The libmpv engine. This module is loaded at run time (see EngineLoader) and is the only place
// in the program that knows libmpv's API and its option and property names. It uses QtCore for
// its event plumbing and, of the program's own code, only the text codec (core/text), which is
// built into it.
#include <mpv/client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/text.h"
#include "engine/end_of_item.h"
#include "engine/engine_address.h"
#include "engine/media_engine.h"
#include "engine/position_clock.h"
#include "engine/reconnect_policy.h"

namespace quenvox {
namespace {

Q_LOGGING_CATEGORY(lcEngine, "quenvox.engine", QtInfoMsg)

// What mpv keeps of the stream that has played (see the options), and while recording.
constexpr char kPlayedStreamKept[] = "1MiB";
constexpr char kPlayedStreamKeptWhileRecording[] = "64MiB";

// Reply ids of our asynchronous requests: 0 for fire-and-forget requests, loads count up from 1.
constexpr uint64_t kNoReply = 0;

mpv_node stringNode(const char* text) {
  return {.u = {.string = const_cast<char*>(text)}, .format = MPV_FORMAT_STRING};
}

// Has mpv replace what it plays with `url`, with the per-file options given (names and values in
// pairs): they hold for that file only. Named arguments: loadfile's positions differ between
// libmpv versions.
void loadFileAsync(mpv_handle* mpv, uint64_t reply, const char* url,
                   std::vector<const char*> optionNames, std::vector<mpv_node> optionValues) {
  mpv_node_list options{.num = static_cast<int>(optionValues.size()),
                        .values = optionValues.data(),
                        .keys = const_cast<char**>(optionNames.data())};
  const char* argNames[] = {"name", "url", "flags", "options"};
  mpv_node argValues[] = {stringNode("loadfile"),
                          stringNode(url),
                          stringNode("replace"),
                          {.u = {.list = &options}, .format = MPV_FORMAT_NODE_MAP}};
  mpv_node_list args{.num = static_cast<int>(std::size(argValues)),
                     .values = argValues,
                     .keys = const_cast<char**>(argNames)};
  mpv_node command{.u = {.list = &args}, .format = MPV_FORMAT_NODE_MAP};
  mpv_command_node_async(mpv, reply, &command);
}

bool flagValue(const mpv_event_property& property) {
  return property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(property.data) != 0;
}

class MpvEngine final : public MediaEngine {
 public:
  explicit MpvEngine(const EngineOptions& options);
  ~MpvEngine() override;

  QString URL() const override { return url_; }
  void setURL(const QString& url) override;
  void setRequestHeaders(const RequestHeaders& headers) override { headers_ = headers; }
  int playState() const override { return reportedState_; }
  bool fullScreen() const override { return values_.fullScreen; }
  void setFullScreen(bool on) override;
  bool stretchToFit() const override { return values_.stretchToFit; }
  void setStretchToFit(bool on) override;
  void close() override;

  void play() override;
  void stop() override;
  void pause() override;
  double currentPosition() const override;
  void setCurrentPosition(double seconds) override;
  QString currentPositionString() const override;
  void preload() override;

  int volume() const override;
  void setVolume(int volume) override;
  int balance() const override;
  void setBalance(int balance) override;
  int playCount() const override { return values_.playCount; }
  void setPlayCount(int count) override;
  bool autoStart() const override { return values_.autoStart; }
  void setAutoStart(bool autoStart) override { values_.autoStart = autoStart; }

  MediaFacts currentMedia() const override;
  int bufferingProgress() const override;

  std::vector<MediaTrack> tracks() const override { return tracks_; }
  void selectTrack(TrackKind kind, int id) override;
  void setPreferredLanguages(const TrackLanguages& languages) override;
  QString recordingExtension() const override;
  bool recordFrom(double fromSeconds, const QString& path) override;
  void stopRecording(std::optional<double> cutAtSeconds) override;
  bool recordingFailed() const override { return recordingFailed_; }

 private:
  struct ObservedProperty {
    const char* name;
    mpv_format format;
    void (MpvEngine::*handler)(const mpv_event_property& property);
    bool ofItem;  // describes the current file
  };
  static const ObservedProperty kObservedProperties[];
  static const uint64_t kLengthReply;  // the reply id of the length's observation
  static constexpr uint64_t kRecordReply = ~uint64_t{0};  // replies to the recording's writes

  static void onWakeup(void* context);
  void drainEvents();
  void handleEvent(const mpv_event& event);
  void onCommandReply(const mpv_event& event);
  void onStartFile(const mpv_event_start_file& start);
  void onEndFile(const mpv_event_end_file& end);
  void onPlaybackRestart();
  void onOpenTimeout();

  void onPause(const mpv_event_property& property);
  void onPausedForCache(const mpv_event_property& property);
  void onSeekable(const mpv_event_property& property);
  void observeLength(bool seekable);
  void onDuration(const mpv_event_property& property);
  void onMetadata(const mpv_event_property& property);
  void onMediaTitle(const mpv_event_property& property);
  void onTrackList(const mpv_event_property& property);
  void setTracks(std::vector<MediaTrack> tracks);

  bool usable() const { return mpv_ != nullptr && !lost_; }
  // True while mpv's current file is the one we last asked for.
  bool ownsCurrentFile() const { return entryId_ > 0 && startedId_ == entryId_; }
  void startLoad(bool reconnect);
  void stopMpv();
  void forgetItem();
  void failOrRetry();
  void scheduleReconnect();
  void cancelReconnect();
  void applyRequestHeaders();
  void applyLoopCount();
  void chooseTracksByLanguage();
  void setPause(bool on);
  void resumeState();

  // Writes the recording's current file anew with what was heard up to `atSeconds`, as far as
  // mpv still holds it; else ends its writing where the stream had been read.
  void finishRecordedFile(double atSeconds);
  std::optional<double> heldRangeStart(double atSeconds) const;
  void writeRecording(const QByteArray& from, const QByteArray& to, const QString& path);
  // mpv keeps what has played while recording, for the next cut to write again.
  void keepPlayedStream(bool on);
  std::optional<double> heardPosition() const;

  void setPlayState(int state);
  void setOpenState(int state);
  std::optional<double> readPosition() const;
  template <typename Fn>
  void post(Fn&& fn) {
    QMetaObject::invokeMethod(dispatcher_.get(), std::forward<Fn>(fn), Qt::QueuedConnection);
  }

  const EngineOptions options_;
  mpv_handle* mpv_ = nullptr;
  bool lost_ = false;  // mpv shut down under us; the engine only reports "could not open"

  // Everything queued for the GUI thread runs through this object; deleting it with the engine
  // drops whatever is still queued.
  std::unique_ptr<QObject> dispatcher_ = std::make_unique<QObject>();
  std::atomic<bool> drainQueued_{false};

  QString url_;
  // playState_ is where the engine is; reportedState_ is what playState() answers: the state of
  // the last statusChange delivered, so that every handler sees the states one by one, in order.
  int playState_ = kPlayUndefined;
  int reportedState_ = kPlayUndefined;
  QElapsedTimer clock_;  // the monotonic clock the position is carried forward on
  mutable PositionClock position_;
  // Counts the loads the program asked for. A state still queued from before the latest one
  // is dropped: the program's handlers react to states (they stop the engine on "stopped"),
  // and a stale "stopped" from leaving the last station would stop the next one.
  quint64 generation_ = 0;
  int openState_ = kOpenUndefined;
  EngineValues values_;  // volume and balance are only answered from here when mpv is unusable

  // The load we are following: entryId_ is mpv's playlist entry (-1 while the loadfile reply is
  // outstanding, 0 for none); replies to older loads are recognised by their serial.
  uint64_t loadSerial_ = 0;
  int64_t entryId_ = 0;
  int64_t lastEntryId_ = 0;     // the last entry of an expanded playlist, else 0
  int64_t startedId_ = 0;       // the entry mpv last started
  bool restarted_ = false;      // playback of the followed entry has begun
  bool hasVideo_ = false;       // mpv has set up video for the current load
  QTimer openTimer_;            // bounds the wait for the first frame of each address
  QElapsedTimer playingSince_;  // since the followed entry began to play
  bool paused_ = false;
  bool pausedForCache_ = false;

  // What mpv told us about the item.
  bool live_ = false;  // kept across reconnects: mpv drops `seekable` before reporting the end
  bool seekable_ = false;
  bool lengthObserved_ = false;
  double duration_ = -1;
  QString icyTitle_;
  QString icyName_;
  QString mediaTitle_;
  std::vector<MediaTrack> tracks_;
  // The user chose a track of the item: mpv keeps such a choice for the files after it, so the
  // next load puts the choice back to the preferred languages.
  bool trackChosen_ = false;

  RequestHeaders headers_;                 // sent with every load from now on
  QByteArray defaultUserAgent_;            // mpv's own
  std::array<QByteArray, 2> sentHeaders_;  // user-agent and referrer as mpv has them
  std::optional<double> titleSince_;

  // The recording's file being written, and the position it starts at.
  bool recording_ = false;
  bool recordingFailed_ = false;
  bool keepingPlayed_ = false;  // mpv's cache is seekable and keeps what has played
  QString recordPath_;
  double recordStart_ = 0;

  QTimer reconnectTimer_;
  bool reconnecting_ = false;
  ReconnectPolicy reconnect_;
};

const MpvEngine::ObservedProperty MpvEngine::kObservedProperties[] = {
    {"pause", MPV_FORMAT_FLAG, &MpvEngine::onPause, false},
    {"paused-for-cache", MPV_FORMAT_FLAG, &MpvEngine::onPausedForCache, false},
    {"seekable", MPV_FORMAT_FLAG, &MpvEngine::onSeekable, true},
    {"metadata", MPV_FORMAT_NODE, &MpvEngine::onMetadata, true},
    {"media-title", MPV_FORMAT_STRING, &MpvEngine::onMediaTitle, true},
    {"track-list", MPV_FORMAT_NODE, &MpvEngine::onTrackList, true},
};
const uint64_t MpvEngine::kLengthReply = std::size(kObservedProperties);

// May run on a worker thread (the loader's preload); the engine's objects live on the
// application's thread, where every call and event goes.
MpvEngine::MpvEngine(const EngineOptions& options) : options_(options), reconnect_(options) {
  clock_.start();
  QThread* appThread = QCoreApplication::instance()->thread();
  for (QObject* object :
       std::initializer_list<QObject*>{dispatcher_.get(), &reconnectTimer_, &openTimer_}) {
    object->moveToThread(appThread);
  }
  reconnectTimer_.setSingleShot(true);
  QObject::connect(&reconnectTimer_, &QTimer::timeout, dispatcher_.get(),
                   [this] { startLoad(true); });
  openTimer_.setSingleShot(true);
  QObject::connect(&openTimer_, &QTimer::timeout, dispatcher_.get(), [this] { onOpenTimeout(); });

  mpv_ = mpv_create();
  if (!mpv_) {
    qWarning("Quenvox: the libmpv engine could not be created");
    setPlayState(kPlayUnavailable);
    return;
  }
  QString vo = options.videoOutput;
  if (vo.isEmpty()) {
    vo = !options.videoWindow       ? QStringLiteral("null")
         : options.hardwareGraphics ? QStringLiteral("gpu,x11")
                                    : QStringLiteral("x11");
  }
  const QByteArray timeout = QByteArray::number(std::max(1, options.networkTimeoutSeconds));
  const QByteArray voText = vo.toUtf8();
  const QByteArray aoText = options.audioOutput.toUtf8();
  const std::pair<const char*, const char*> settings[] = {
      {"config", "no"},  // no user configuration files, scripts or key bindings
      {"load-scripts", "no"},
      // mpv's own scripts each run a Lua thread: the player uses none of them.
      {"osc", "no"},
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
      // Clicks on the video reach the window (double click: full screen; right click: menu).
      {"input-cursor", "no"},
      {"cursor-autohide", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"terminal", "no"},
      {"ytdl", "no"},
      {"audio-display", "no"},  // cover art is not video
      {"idle", "yes"},          // stay alive between items
      {"keep-open", "no"},
      {"force-window", "no"},
      {"network-timeout", timeout.constData()},
      // The sound server's buffer in ms (mpv's default is 100): its output thread then wakes
      // less often, which cut the engine's CPU while playing a stream by about a tenth
      // (measured through PulseAudio). A volume change is heard at most this late.
      {"pulse-buffer", "250"},
      // Nothing that has played is sought back to (a live stream cannot seek): mpv keeps up to
      // 50 MiB of played stream by default, and the player's memory grew with every minute of
      // play until it was full. A little is kept: a stream's titles travel with its packets, and
      // with none kept behind, mpv dropped them.
      {"demuxer-max-back-bytes", kPlayedStreamKept},
      // Minutes of any station ahead, not mpv's 150 MiB.
      {"demuxer-max-bytes", "32MiB"},
      // A seekable cache keeps every packet that has played, whatever the back buffer's bound:
      // one station grew the player by 2.5 MB a minute (MP3) and 5 MB (HLS) for as long as it
      // played. Without it, what has played is dropped beyond the back buffer.
      {"demuxer-seekable-cache", "no"},
      // A network stream is read at most 10 s ahead (mpv's own bound is an hour, so a video
      // station's whole playlist window or a file was held as packets): several times the
      // longest network pause a station rides out, and a 60 s video file held 5 MB less.
      {"cache-secs", "10"},
      // Two decoder threads play a 1080p station in software; mpv's own count follows the
      // machine's cores, and each further thread held about 1.8 MB of frames and context.
      {"vd-lavc-threads", "2"},
      {"video-unscaled", "yes"},  // stretchToFit starts off
      {"vo", voText.constData()},
  };
  for (const auto& [name, value] : settings) {
    if (mpv_set_option_string(mpv_, name, value) < 0) {
      qCDebug(lcEngine) << "mpv rejected option" << name << value;
    }
  }
  if (!aoText.isEmpty()) mpv_set_option_string(mpv_, "ao", aoText.constData());
  if (options.videoWindow) {
    int64_t wid = static_cast<int64_t>(options.videoWindow);
    mpv_set_option(mpv_, "wid", MPV_FORMAT_INT64, &wid);
  }
  if (const int error = mpv_initialize(mpv_); error < 0) {
    qWarning("Quenvox: the libmpv engine could not start: %s", mpv_error_string(error));
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    setPlayState(kPlayUnavailable);
    return;
  }
  if (char* userAgent = mpv_get_property_string(mpv_, "user-agent")) {
    defaultUserAgent_ = userAgent;
    mpv_free(userAgent);
  }
  sentHeaders_ = {defaultUserAgent_, {}};
  for (size_t i = 0; i < std::size(kObservedProperties); ++i) {
    mpv_observe_property(mpv_, i, kObservedProperties[i].name, kObservedProperties[i].format);
  }
  mpv_set_wakeup_callback(mpv_, &MpvEngine::onWakeup, this);
}

// Shutdown order: (1) stop the timers; (2) clear the wakeup callback: libmpv runs the
// callback under the same lock, so once this returns no mpv thread is inside it or will post
// another drain; (3) mpv_terminate_destroy stops playback and joins mpv's threads; (4) the
// members go, among them the dispatcher, whose destruction discards drains and events still
// queued for it, so nothing queued can reach the freed engine.
MpvEngine::~MpvEngine() {
  reconnectTimer_.stop();
  openTimer_.stop();
  if (mpv_) {
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    mpv_terminate_destroy(mpv_);
  }
}

// Runs on one of mpv's threads: only posts one drain to the GUI thread per burst of events.
void MpvEngine::onWakeup(void* context) {
  auto* self = static_cast<MpvEngine*>(context);
  if (self->drainQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      self->dispatcher_.get(), [self] { self->drainEvents(); }, Qt::QueuedConnection);
}

void MpvEngine::drainEvents() {
  drainQueued_.store(false);
  for (;;) {
    const mpv_event* event = mpv_wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    handleEvent(*event);
  }
}

void MpvEngine::handleEvent(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
      if (event.reply_userdata < std::size(kObservedProperties)) {
        const ObservedProperty& observed = kObservedProperties[event.reply_userdata];
        mpv_event_property property = *static_cast<const mpv_event_property*>(event.data);
        // A file the engine does not follow (one being replaced, the preload's silence) tells
        // nothing about the item.
        if (observed.ofItem && !ownsCurrentFile()) property.format = MPV_FORMAT_NONE;
        (this->*observed.handler)(property);
      } else if (event.reply_userdata == kLengthReply && lengthObserved_ && ownsCurrentFile()) {
        onDuration(*static_cast<const mpv_event_property*>(event.data));
      }
      break;
    case MPV_EVENT_COMMAND_REPLY:
      onCommandReply(event);
      break;
    case MPV_EVENT_START_FILE:
      onStartFile(*static_cast<const mpv_event_start_file*>(event.data));
      break;
    case MPV_EVENT_FILE_LOADED:
      if (ownsCurrentFile()) setOpenState(kOpenMediaOpen);
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      onPlaybackRestart();
      break;
    case MPV_EVENT_VIDEO_RECONFIG:
      if (ownsCurrentFile()) hasVideo_ = true;
      break;
    case MPV_EVENT_END_FILE:
      onEndFile(*static_cast<const mpv_event_end_file*>(event.data));
      break;
    case MPV_EVENT_SHUTDOWN:
      lost_ = true;
      cancelReconnect();
      entryId_ = 0;
      setPlayState(kPlayUnavailable);
      break;
    default:
      break;
  }
}

void MpvEngine::onCommandReply(const mpv_event& event) {
  if (event.reply_userdata == kRecordReply) {
    if (event.error < 0) {
      qCDebug(lcEngine) << "mpv could not write the recording:" << mpv_error_string(event.error);
      recordingFailed_ = true;
    }
    return;
  }
  if (event.reply_userdata == kNoReply) {
    if (event.error < 0)
      qCDebug(lcEngine) << "mpv request failed:" << mpv_error_string(event.error);
    return;
  }
  if (event.reply_userdata != loadSerial_ || entryId_ != -1) return;  // an abandoned load
  entryId_ = 0;
  if (event.error >= 0) {
    const mpv_node& result = static_cast<const mpv_event_command*>(event.data)->result;
    if (result.format == MPV_FORMAT_NODE_MAP) {
      for (int i = 0; i < result.u.list->num; ++i) {
        if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
            result.u.list->values[i].format == MPV_FORMAT_INT64) {
          entryId_ = result.u.list->values[i].u.int64;
        }
      }
    }
  }
  if (entryId_ <= 0) {
    qCDebug(lcEngine) << "mpv refused to load" << url_ << mpv_error_string(event.error);
    entryId_ = 0;
    failOrRetry();
  }
}

void MpvEngine::onStartFile(const mpv_event_start_file& start) {
  startedId_ = start.playlist_entry_id;
  if (!ownsCurrentFile()) return;
  restarted_ = false;
  openTimer_.start(options_.openTimeoutMs);
  if (classifyAddress(url_) == AddressKind::Network) setOpenState(kOpenMediaConnecting);
  setOpenState(kOpenMediaOpening);
}

void MpvEngine::onPlaybackRestart() {
  if (!ownsCurrentFile()) return;
  openTimer_.stop();
  if (!restarted_) playingSince_.start();
  restarted_ = true;
  position_.forget();     // after a seek, or a loop back to the start
  reconnecting_ = false;  // the attempts made so far still count (see onEndFile)
  resumeState();
}

// A server that sends its headers a byte at a time, or data without a single audio frame, keeps
// mpv opening for ever: without a first frame in time the address cannot be opened.
void MpvEngine::onOpenTimeout() {
  if (entryId_ == 0 || restarted_) return;
  qCDebug(lcEngine) << "no first frame from" << url_ << "in" << options_.openTimeoutMs << "ms";
  stopMpv();
  failOrRetry();
}

// The state of the followed item, from what mpv has reported about it.
void MpvEngine::resumeState() {
  if (paused_) {
    setPlayState(kPlayPaused);
  } else if (!restarted_) {
    setPlayState(reconnecting_ ? kPlayReconnecting : kPlayTransitioning);
  } else {
    setPlayState(pausedForCache_ ? kPlayBuffering : kPlayPlaying);
  }
}

EndReason endReason(mpv_end_file_reason reason) {
  switch (reason) {
    case MPV_END_FILE_REASON_EOF:
      return EndReason::Finished;
    case MPV_END_FILE_REASON_STOP:
      return EndReason::Stopped;
    case MPV_END_FILE_REASON_QUIT:
      return EndReason::Quit;
    case MPV_END_FILE_REASON_ERROR:
      return EndReason::Failed;
    case MPV_END_FILE_REASON_REDIRECT:
      return EndReason::Redirected;
  }
  return EndReason::Stopped;
}

void MpvEngine::onEndFile(const mpv_event_end_file& end) {
  if (end.playlist_entry_id == startedId_) startedId_ = 0;
  if (end.playlist_entry_id != entryId_ || entryId_ <= 0) return;
  const ItemEnd item{
      .reason = endReason(static_cast<mpv_end_file_reason>(end.reason)),
      .soundOutputFailed = end.error == MPV_ERROR_AO_INIT_FAILED,
      .expandedEntries = end.playlist_insert_num_entries,
      .entriesFollow = entryId_ < lastEntryId_,
      .wasPlaying = restarted_,
      .hasVideo = hasVideo_,
      .live = live_,
      .reconnecting = reconnecting_,
      .reconnectEnabled = reconnect_.enabled(),
  };
  const EndOutcome outcome = ClassifyEnd(item);
  if (outcome == EndOutcome::FollowExpandedPlaylist) {
    // A playlist (e.g. a station's .pls) was expanded in its place: mpv goes on with the new
    // entries, whose ids are consecutive; they are followed as one item.
    entryId_ = end.playlist_insert_id;
    lastEntryId_ = entryId_ + end.playlist_insert_num_entries - 1;
    return;
  }
  if (outcome == EndOutcome::NextEntry) {
    ++entryId_;  // mpv moves on to the playlist's next entry by itself
    restarted_ = false;
    return;
  }
  entryId_ = 0;
  restarted_ = false;
  if (item.reason == EndReason::Failed && !item.soundOutputFailed) {
    qCDebug(lcEngine) << "mpv could not play" << url_ << mpv_error_string(end.error);
  }
  switch (outcome) {
    case EndOutcome::NoAudioOutput:
      qCDebug(lcEngine) << "the sound output could not be opened";
      cancelReconnect();
      setPlayState(kPlayNoAudioOutput);
      break;
    case EndOutcome::KeepReconnecting:
      scheduleReconnect();
      break;
    case EndOutcome::Reconnect:
      // A live stream does not end: the connection dropped. Reopen it, without showing
      // "reconnecting" first when no attempt is left (see ReconnectPolicy).
      reconnecting_ = true;
      if (reconnect_.dropped(playingSince_.elapsed())) setPlayState(kPlayReconnecting);
      scheduleReconnect();
      break;
    case EndOutcome::CannotOpen:
      setPlayState(kPlayReady);
      break;
    case EndOutcome::MediaEnded:
      setPlayState(kPlayMediaEnded);
      break;
    default:  // stopped by something other than us, or mpv is quitting
      setPlayState(kPlayStopped);
      break;
  }
}

void MpvEngine::failOrRetry() {
  if (reconnecting_) {
    scheduleReconnect();
  } else {
    setPlayState(kPlayReady);
  }
}

void MpvEngine::scheduleReconnect() {
  const std::optional<int> delayMs = reconnect_.nextDelayMs();
  if (!delayMs) {
    qCDebug(lcEngine) << "giving up on" << url_ << "after" << reconnect_.attemptsMade()
                      << "attempts";
    reconnecting_ = false;
    setPlayState(kPlayReady);
    return;
  }
  reconnectTimer_.start(*delayMs);
}

void MpvEngine::cancelReconnect() {
  reconnectTimer_.stop();
  reconnecting_ = false;
  reconnect_.reset();
}

void MpvEngine::onPause(const mpv_event_property& property) {
  paused_ = flagValue(property);
  if (entryId_ != 0 && !reconnecting_) resumeState();
}

void MpvEngine::onPausedForCache(const mpv_event_property& property) {
  pausedForCache_ = flagValue(property);
  if (ownsCurrentFile() && !reconnecting_) resumeState();
}

// Read when asked (the buffering timer asks while buffering): observed, it would wake the
// program at every change of the cache while playing.
int MpvEngine::bufferingProgress() const {
  int64_t percent = 0;
  if (!ownsCurrentFile() ||
      mpv_get_property(mpv_, "cache-buffering-state", MPV_FORMAT_INT64, &percent) < 0) {
    return 0;
  }
  return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

void MpvEngine::onSeekable(const mpv_event_property& property) {
  seekable_ = flagValue(property);
  if (property.format == MPV_FORMAT_FLAG && ownsCurrentFile()) live_ = !seekable_;
  observeLength(seekable_);
}

// mpv re-estimates the length of a stream as it arrives, ten times a second: observed, each
// estimate woke the application's thread and mpv's. Only a file one can seek in has a length to
// show, so the length is observed while the file is seekable. It is read at once when the file
// becomes so: the playing state, when the length is asked for, can come before the
// observation's first report.
void MpvEngine::observeLength(bool seekable) {
  if (seekable == lengthObserved_) return;
  lengthObserved_ = seekable;
  duration_ = -1;
  if (!seekable) {
    mpv_unobserve_property(mpv_, kLengthReply);
    return;
  }
  if (double length = 0; mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &length) >= 0) {
    duration_ = length;
  }
  mpv_observe_property(mpv_, kLengthReply, "duration", MPV_FORMAT_DOUBLE);
}

void MpvEngine::onDuration(const mpv_event_property& property) {
  duration_ =
      property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data) : -1;
}

void MpvEngine::onMetadata(const mpv_event_property& property) {
  const QString previousTitle = icyTitle_;
  icyTitle_.clear();
  icyName_.clear();
  const auto noteTitleChange = qScopeGuard([this, &previousTitle] {
    if (icyTitle_ == previousTitle) return;
    // mpv tells a stream's title when playback reaches it: the position now is where it begins.
    titleSince_ = icyTitle_.isEmpty() ? std::nullopt : heardPosition();
  });
  if (property.format != MPV_FORMAT_NODE) return;
  const auto* node = static_cast<const mpv_node*>(property.data);
  if (node->format != MPV_FORMAT_NODE_MAP) return;
  const mpv_node_list* map = node->u.list;
  for (int i = 0; i < map->num; ++i) {
    if (map->values[i].format != MPV_FORMAT_STRING) continue;
    const QLatin1String key(map->keys[i]);
    if (key.compare(QLatin1String("icy-title"), Qt::CaseInsensitive) == 0) {
      icyTitle_ = DecodeUtf8OrGbk(QByteArray(map->values[i].u.string));
    } else if (key.compare(QLatin1String("icy-name"), Qt::CaseInsensitive) == 0) {
      icyName_ = DecodeUtf8OrGbk(QByteArray(map->values[i].u.string));
    }
  }
}

void MpvEngine::onMediaTitle(const mpv_event_property& property) {
  mediaTitle_ = property.format == MPV_FORMAT_STRING
                    ? DecodeUtf8OrGbk(QByteArray(*static_cast<const char* const*>(property.data)))
                    : QString();
}

// mpv's names of the track kinds, as in `track-list` and as the properties that choose them.
struct TrackKindName {
  TrackKind kind;
  const char* type;
  const char* property;
};
constexpr TrackKindName kTrackKindNames[] = {
    {TrackKind::Video, "video", "vid"},
    {TrackKind::Audio, "audio", "aid"},
    {TrackKind::Subtitle, "sub", "sid"},
};

// One entry of `track-list`; none for a kind the program does not list, or cover art.
std::optional<MediaTrack> trackOf(const mpv_node& entry) {
  if (entry.format != MPV_FORMAT_NODE_MAP) return std::nullopt;
  MediaTrack track;
  std::optional<TrackKind> kind;
  const mpv_node_list* map = entry.u.list;
  for (int i = 0; i < map->num; ++i) {
    const char* key = map->keys[i];
    const mpv_node& value = map->values[i];
    if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "id") == 0) {
      track.id = static_cast<int>(value.u.int64);
    } else if (value.format == MPV_FORMAT_FLAG && qstrcmp(key, "selected") == 0) {
      track.selected = value.u.flag != 0;
    } else if (value.format == MPV_FORMAT_FLAG && qstrcmp(key, "albumart") == 0) {
      if (value.u.flag != 0) return std::nullopt;
    } else if (value.format != MPV_FORMAT_STRING) {
      continue;
    } else if (qstrcmp(key, "type") == 0) {
      for (const TrackKindName& name : kTrackKindNames) {
        if (qstrcmp(value.u.string, name.type) == 0) kind = name.kind;
      }
    } else if (qstrcmp(key, "lang") == 0) {
      track.language = QString::fromUtf8(value.u.string);
    } else if (qstrcmp(key, "title") == 0) {
      track.title = DecodeUtf8OrGbk(QByteArray(value.u.string));
    }
  }
  if (!kind || track.id <= kNoTrack) return std::nullopt;
  track.kind = *kind;
  return track;
}

void MpvEngine::onTrackList(const mpv_event_property& property) {
  std::vector<MediaTrack> tracks;
  const auto* node = static_cast<const mpv_node*>(property.data);
  if (property.format == MPV_FORMAT_NODE && node->format == MPV_FORMAT_NODE_ARRAY) {
    for (int i = 0; i < node->u.list->num; ++i) {
      if (std::optional<MediaTrack> track = trackOf(node->u.list->values[i])) {
        tracks.push_back(std::move(*track));
      }
    }
  }
  setTracks(std::move(tracks));
}

void MpvEngine::setTracks(std::vector<MediaTrack> tracks) {
  if (tracks == tracks_) return;
  tracks_ = std::move(tracks);
  post([this] { raiseTracksChange(); });
}

void MpvEngine::selectTrack(TrackKind kind, int id) {
  if (!usable() || !ownsCurrentFile()) return;
  const auto name = std::ranges::find(kTrackKindNames, kind, &TrackKindName::kind);
  const QByteArray value = id == kNoTrack ? QByteArray("no") : QByteArray::number(id);
  const char* text = value.constData();
  trackChosen_ = true;
  mpv_set_property_async(mpv_, kNoReply, name->property, MPV_FORMAT_STRING, &text);
}

// mpv's alang and slang options: each item's tracks are chosen by them as it starts.
void MpvEngine::setPreferredLanguages(const TrackLanguages& languages) {
  if (!usable()) return;
  const std::pair<const char*, const QStringList*> options[] = {{"alang", &languages.audio},
                                                                {"slang", &languages.subtitle}};
  for (const auto& [name, list] : options) {
    const QByteArray value = list->join(u',').toUtf8();
    const char* text = value.constData();
    mpv_set_property_async(mpv_, kNoReply, name, MPV_FORMAT_STRING, &text);
  }
}

void MpvEngine::setURL(const QString& url) {
  url_ = url;
  if (values_.autoStart) {
    startLoad(false);
  } else if (entryId_ != 0 || reconnecting_) {
    stop();
  }
}

void MpvEngine::play() {
  if (usable() && entryId_ != 0) {
    if (paused_) setPause(false);
    return;  // already loading or playing; a paused item resumes
  }
  if (reconnecting_) return;
  startLoad(false);
}

void MpvEngine::startLoad(bool reconnect) {
  if (!reconnect) {
    ++generation_;
    cancelReconnect();
    forgetItem();
    setPlayState(kPlayTransitioning);
  }
  if (!usable() || !isPlayableAddress(url_)) {
    cancelReconnect();
    if (entryId_ != 0) stopMpv();
    if (usable()) qCDebug(lcEngine) << "refused address" << url_;
    setPlayState(usable() ? kPlayReady : kPlayUnavailable);
    return;
  }
  setOpenState(kOpenMediaLocating);
  openTimer_.start(options_.openTimeoutMs);  // again when mpv starts each address
  applyLoopCount();  // mpv counts loop-file down as it loops: every load starts afresh
  setPause(false);
  applyRequestHeaders();
  if (!reconnect && std::exchange(trackChosen_, false)) chooseTracksByLanguage();
  const QByteArray address = url_.toUtf8();
  entryId_ = -1;
  lastEntryId_ = 0;
  restarted_ = false;
  hasVideo_ = false;
  loadFileAsync(mpv_, ++loadSerial_, address.constData(), {}, {});
}

// mpv's user-agent and referrer options, set before every load: FFmpeg sends them with the
// stream playlist's and every segment's request, and with the entries of a playlist mpv expands
// (per-file options of loadfile would not reach those). An empty value, or one with a control
// character (it would end the header line and start another), leaves mpv's own. Set
// synchronously, so that the load after it cannot overtake them; only when they change.
void MpvEngine::applyRequestHeaders() {
  const auto sent = [](const QString& value, const QByteArray& fallback) {
    const QByteArray bytes = value.toUtf8();
    const bool oneLine = std::none_of(bytes.begin(), bytes.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return bytes.isEmpty() || !oneLine ? fallback : bytes;
  };
  const std::pair<const char*, QByteArray> options[] = {
      {"user-agent", sent(headers_.userAgent, defaultUserAgent_)},
      {"referrer", sent(headers_.referrer, {})}};
  for (size_t i = 0; i < std::size(options); ++i) {
    const auto& [name, value] = options[i];
    if (value == sentHeaders_[i]) continue;
    sentHeaders_[i] = value;
    mpv_set_property_string(mpv_, name, value.constData());
  }
}

// libmpv's first file takes about 20 ms longer to be heard than the ones after it: its demuxer,
// decoder and filter code is paged in and set up for the first time. A preload has mpv decode a
// third of a second of silence from memory (MPEG audio frames without a single coded sample, the
// format of most stations) into a null sound output that does not keep time, done within a few
// ms, so the first station starts about as fast as a later one (medians of 19 paired rounds
// through PulseAudio: 85 -> 77 ms; a later station 74 ms). The engine follows no file until a
// play: nothing of this is reported, and a play made meanwhile replaces it.
void MpvEngine::preload() {
  if (!usable() || entryId_ != 0 || reconnecting_) return;
  constexpr int kFrames = 12;  // 26 ms each
  static const QByteArray kSilence =
      "hex://" + QByteArray("fffb1064").append(QByteArray(100, '\0').toHex()).repeated(kFrames);
  loadFileAsync(mpv_, kNoReply, kSilence.constData(), {"ao", "ao-null-untimed", "loop-file"},
                {stringNode("null"), stringNode("yes"), stringNode("no")});
}

// Stops mpv's current file without following it any further.
void MpvEngine::stopMpv() {
  ++loadSerial_;  // a reply still on its way belongs to an abandoned load
  entryId_ = 0;
  lastEntryId_ = 0;
  restarted_ = false;
  if (!usable()) return;
  const char* args[] = {"stop", nullptr};
  mpv_command_async(mpv_, kNoReply, args);
}

void MpvEngine::forgetItem() {
  live_ = false;
  seekable_ = false;
  duration_ = -1;
  icyTitle_.clear();
  icyName_.clear();
  mediaTitle_.clear();
  setTracks({});
  titleSince_.reset();
}

void MpvEngine::stop() {
  cancelReconnect();
  stopMpv();
  if (usable()) setPlayState(kPlayStopped);
}

void MpvEngine::pause() {
  if (usable() && entryId_ != 0) setPause(true);
}

// The play state follows mpv's `pause` property when it reports the change.
void MpvEngine::setPause(bool on) {
  int flag = on ? 1 : 0;
  mpv_set_property_async(mpv_, kNoReply, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::close() {
  stop();
  url_.clear();
  forgetItem();
}

// Positions are only read while mpv plays the item we follow, not the one it is stopping.
double MpvEngine::currentPosition() const {
  return readPosition().value_or(0);
}

void MpvEngine::setCurrentPosition(double seconds) {
  if (!usable() || entryId_ == 0) return;
  const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 3);
  const char* args[] = {"seek", target.constData(), "absolute", nullptr};
  mpv_command_async(mpv_, kNoReply, args);
  position_.forget();  // and again when playback restarts at the new place
}

QString MpvEngine::currentPositionString() const {
  const std::optional<double> seconds = readPosition();
  return seconds ? FormatPosition(*seconds) : QString();
}

// Between requests to mpv the position clock answers (see PositionClock).
std::optional<double> MpvEngine::readPosition() const {
  if (!ownsCurrentFile()) {
    position_.forget();
    return std::nullopt;
  }
  const qint64 now = clock_.elapsed();
  const std::optional<double> length = duration_ >= 0 ? std::optional(duration_) : std::nullopt;
  if (const std::optional<double> estimate =
          position_.estimate(now, playState_ == kPlayPlaying, length)) {
    return estimate;
  }
  double seconds = 0;
  if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
    position_.forget();
    return std::nullopt;
  }
  position_.record(seconds, now);
  return seconds;
}

// Volume and balance are set and read synchronously: a read right after a write must see it.
int MpvEngine::volume() const {
  double value = 0;
  if (!usable() || mpv_get_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value) < 0) {
    return values_.volume;
  }
  return static_cast<int>(std::lround(value));
}

void MpvEngine::setVolume(int volume) {
  values_.volume = std::clamp(volume, 0, 100);
  if (!usable()) return;
  double value = values_.volume;
  mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value);
}

int MpvEngine::balance() const {
  if (!usable()) return values_.balance;
  char* filters = mpv_get_property_string(mpv_, "af");
  if (!filters) return values_.balance;
  static const QRegularExpression kBalance(QStringLiteral("balance_out=(-?[0-9.]+)"));
  const QRegularExpressionMatch match = kBalance.match(QString::fromUtf8(filters));
  mpv_free(filters);
  return match.hasMatch() ? static_cast<int>(std::lround(match.captured(1).toDouble() * 100)) : 0;
}

// The balance is a stereotools filter (mpv converts mono sources to stereo in front of it).
// Only a change is written: the player sets the balance at every start, and writing `af`, even
// the empty list it already holds, made mpv's audio output thread use about a fifth more CPU
// through the playback that followed (measured with a local MP3).
void MpvEngine::setBalance(int balance) {
  values_.balance = std::clamp(balance, -100, 100);
  const int target = values_.balance;
  if (!usable() || target == this->balance()) return;
  const QByteArray filters = target == 0 ? QByteArray()
                                         : "@bal:lavfi=[stereotools=balance_out=" +
                                               QByteArray::number(target / 100.0, 'g', 3) + "]";
  if (const int error = mpv_set_property_string(mpv_, "af", filters.constData()); error < 0) {
    qCDebug(lcEngine) << "mpv rejected the balance filter:" << mpv_error_string(error);
  }
}

// Requests run in order: these come before the next loadfile.
void MpvEngine::chooseTracksByLanguage() {
  for (const TrackKindName& name : kTrackKindNames) {
    const char* text = "auto";
    mpv_set_property_async(mpv_, kNoReply, name.property, MPV_FORMAT_STRING, &text);
  }
}

void MpvEngine::setPlayCount(int count) {
  values_.playCount = std::max(1, count);
  applyLoopCount();
}

void MpvEngine::applyLoopCount() {
  if (!usable()) return;
  const int count = values_.playCount;
  const QByteArray loops = count <= 1 ? QByteArray("no") : QByteArray::number(count - 1);
  const char* text = loops.constData();
  mpv_set_property_async(mpv_, kNoReply, "loop-file", MPV_FORMAT_STRING, &text);
}

void MpvEngine::setStretchToFit(bool on) {
  values_.stretchToFit = on;
  if (!usable()) return;
  int unscaled = on ? 0 : 1;
  mpv_set_property_async(mpv_, kNoReply, "video-unscaled", MPV_FORMAT_FLAG, &unscaled);
}

void MpvEngine::setFullScreen(bool on) {
  if (on == values_.fullScreen) return;
  values_.fullScreen = on;
  post([this, on] { raiseFullScreenChange(on); });
}

// The length in whole milliseconds: mpv's estimate carries digits below them that would make a
// file of 3 s one of 2.999 s.
MediaFacts MpvEngine::currentMedia() const {
  return {
      .length = seekable_ && duration_ >= 0 ? std::optional(std::round(duration_ * 1000) / 1000)
                                            : std::nullopt,
      .title = icyTitle_.isEmpty() ? mediaTitle_ : icyTitle_,
      .streamTitle = icyTitle_,
      .stationName = icyName_,
      .streamTitleSince = titleSince_,
  };
}

std::optional<double> MpvEngine::heardPosition() const {
  double seconds = 0;
  if (!ownsCurrentFile() || mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
    return std::nullopt;
  }
  return seconds;
}

// mpv names the demuxer's format ("mp3", "hls", "matroska,webm"); the recording is written in
// the container that holds the same packets.
QString MpvEngine::recordingExtension() const {
  if (!usable() || !ownsCurrentFile() || !restarted_) return {};
  char* format = mpv_get_property_string(mpv_, "file-format");
  if (!format) return {};
  const QString name = QString::fromUtf8(format).section(u',', 0, 0);
  mpv_free(format);
  static const std::pair<QLatin1String, QLatin1String> kExtensions[] = {
      {QLatin1String("mp3"), QLatin1String("mp3")}, {QLatin1String("aac"), QLatin1String("aac")},
      {QLatin1String("hls"), QLatin1String("ts")},  {QLatin1String("mpegts"), QLatin1String("ts")},
      {QLatin1String("ogg"), QLatin1String("ogg")}, {QLatin1String("flac"), QLatin1String("flac")},
      {QLatin1String("wav"), QLatin1String("wav")}, {QLatin1String("mov"), QLatin1String("mp4")},
      {QLatin1String("asf"), QLatin1String("asf")}, {QLatin1String("flv"), QLatin1String("flv")},
  };
  for (const auto& [format, extension] : kExtensions) {
    if (name == format) return extension;
  }
  return QStringLiteral("mkv");
}

// mpv writes a recording with its cache dump (`dump-cache`): from a position on, and on as the
// stream is read (continuous), or one range it holds. Measured with libmpv 0.35 here:
// - mpv tells a title when playback reaches it, but the continuous writing follows the network
//   read, seconds ahead of what is heard. A file cut when the next title is heard would hold the
//   first seconds of the next song. So each file is written continuously while its song plays
//   (what a crash or a full disk leaves), and once the next title is heard it is written again
//   as exactly the range heard, which mpv still holds (a song of 3 s: 3.00 +- 0.06 s; a write
//   takes well under a millisecond on mpv's thread).
// - Only a seekable cache has positions to dump from: it is on while recording a stream with
//   titles. It keeps what has played whatever the bound of the back buffer: about 2.6 MB a
//   minute of 128 kbit/s MP3 (measured at 50 times the speed of play), growing only while it is
//   on. A song whose start it no longer holds keeps the end it was written with.
// - mpv buffers a file's writes in blocks of 256 KiB and reports no failed write, only a file that
//   cannot be opened (see recordingFailed).
bool MpvEngine::recordFrom(double fromSeconds, const QString& path) {
  if (!usable() || !ownsCurrentFile() || !restarted_) return false;
  double start = fromSeconds;
  if (recording_) finishRecordedFile(fromSeconds);
  if (!keepingPlayed_) {
    // mpv holds no positions: the file begins where the stream has been read.
    if (double read = 0;
        mpv_get_property(mpv_, "demuxer-cache-time", MPV_FORMAT_DOUBLE, &read) >= 0) {
      start = std::max(start, read);
    }
  }
  // Only a stream with titles is cut: one without is written as it is read, and mpv keeps
  // nothing of it for a cut (for television that would be megabytes a minute).
  keepPlayedStream(!icyTitle_.isEmpty());
  recording_ = true;
  recordingFailed_ = false;
  recordPath_ = path;
  recordStart_ = start;
  writeRecording(QByteArray::number(fromSeconds, 'f', 3), QByteArrayLiteral("no"), path);
  return true;
}

void MpvEngine::stopRecording(std::optional<double> cutAtSeconds) {
  if (!recording_) return;
  recording_ = false;
  if (cutAtSeconds && ownsCurrentFile()) {
    finishRecordedFile(*cutAtSeconds);
  } else if (usable()) {
    writeRecording(QByteArrayLiteral("0"), QByteArrayLiteral("no"), QString());  // stops it
  }
  keepPlayedStream(false);
}

void MpvEngine::finishRecordedFile(double atSeconds) {
  const std::optional<double> heldFrom = heldRangeStart(atSeconds);
  // The file is written again only when mpv holds all of it (within a few packets).
  constexpr double kTolerance = 0.5;
  if (heldFrom && *heldFrom <= recordStart_ + kTolerance && recordStart_ < atSeconds) {
    writeRecording(QByteArray::number(std::max(recordStart_, *heldFrom), 'f', 3),
                   QByteArray::number(atSeconds, 'f', 3), recordPath_);
  } else {
    writeRecording(QByteArrayLiteral("0"), QByteArrayLiteral("no"), QString());  // stops it
  }
}

// The start of the stretch of played and read stream mpv holds around `atSeconds`.
std::optional<double> MpvEngine::heldRangeStart(double atSeconds) const {
  std::optional<double> held;
  mpv_node state{};
  if (mpv_get_property(mpv_, "demuxer-cache-state", MPV_FORMAT_NODE, &state) < 0) return held;
  const auto member = [](const mpv_node& map, const char* key) -> const mpv_node* {
    if (map.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
      if (qstrcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
    }
    return nullptr;
  };
  const mpv_node* ranges = member(state, "seekable-ranges");
  for (int r = 0; ranges && ranges->format == MPV_FORMAT_NODE_ARRAY && r < ranges->u.list->num;
       ++r) {
    const mpv_node* start = member(ranges->u.list->values[r], "start");
    const mpv_node* end = member(ranges->u.list->values[r], "end");
    if (start && end && start->format == MPV_FORMAT_DOUBLE && end->format == MPV_FORMAT_DOUBLE &&
        start->u.double_ <= atSeconds && atSeconds <= end->u.double_) {
      held = start->u.double_;
    }
  }
  mpv_free_node_contents(&state);
  return held;
}

// One dump at a time: each request ends the one under way (its reply comes then).
void MpvEngine::writeRecording(const QByteArray& from, const QByteArray& to, const QString& path) {
  const QByteArray file = path.toUtf8();
  const char* args[] = {"dump-cache", from.constData(), to.constData(), file.constData(), nullptr};
  mpv_command_async(mpv_, kRecordReply, args);
}

void MpvEngine::keepPlayedStream(bool on) {
  if (!usable() || on == keepingPlayed_) return;
  keepingPlayed_ = on;
  const char* seekable = on ? "yes" : "no";
  // While recording: the played stream back to the start of a long song; else as set at start.
  const char* backBytes = on ? kPlayedStreamKeptWhileRecording : kPlayedStreamKept;
  mpv_set_property_async(mpv_, kNoReply, "demuxer-seekable-cache", MPV_FORMAT_STRING, &seekable);
  mpv_set_property_async(mpv_, kNoReply, "demuxer-max-back-bytes", MPV_FORMAT_STRING, &backBytes);
}

void MpvEngine::setPlayState(int state) {
  if (state == playState_) return;
  playState_ = state;
  position_.forget();
  post([this, state, generation = generation_] {
    if (generation != generation_) return;
    reportedState_ = state;
    raiseStatusChange();
  });
}

void MpvEngine::setOpenState(int state) {
  if (state == openState_) return;
  openState_ = state;
  post([this, state] { raiseOpenStateChange(state); });
}

}  // namespace
}  // namespace quenvox

extern "C" Q_DECL_EXPORT quenvox::MediaEngine* QuenvoxCreateEngine(
    const quenvox::EngineOptions& options) {
  return new quenvox::MpvEngine(options);
}
