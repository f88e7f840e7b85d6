#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quenvox {

// Play states reported by playState().
enum PlayState : int {
  kPlayUndefined = 0,
  kPlayStopped = 1,
  kPlayPaused = 2,
  kPlayPlaying = 3,
  kPlayScanForward = 4,
  kPlayScanReverse = 5,
  kPlayBuffering = 6,
  kPlayWaiting = 7,
  kPlayMediaEnded = 8,
  kPlayTransitioning = 9,
  kPlayReady = 10,  // also: the address could not be opened
  kPlayReconnecting = 11,
  kPlayNoAudioOutput = 12,  // the sound output could not be opened; the address is not retried
  kPlayUnavailable = 13,    // no engine: its module is missing or libmpv could not start
};

// Open states carried by the openStateChange event (0..21); the engine uses these.
enum OpenState : int {
  kOpenUndefined = 0,
  kOpenPlaylistChanging = 1,
  kOpenMediaChanging = 8,
  kOpenMediaLocating = 9,
  kOpenMediaConnecting = 10,
  kOpenMediaLoading = 11,
  kOpenMediaOpening = 12,
  kOpenMediaOpen = 13,
  kOpenMediaWaiting = 20,
};

// Both handlers run on the GUI thread, never from inside a call into the engine.
struct EngineEvents {
  std::function<void(int)> openStateChange;
  std::function<void()> statusChange;  // at least on every change of playState()
  std::function<void(bool)> fullScreenChange;
};

// What the engine knows of the item it plays; empty while it follows none.
struct MediaFacts {
  // Seconds, for an item one can seek in once its length is known; none for a live stream.
  std::optional<double> length;
  QString title;        // the stream's current title (ICY), else the file's title
  QString streamTitle;  // the stream's current title only; empty when it sends none
  QString stationName;  // the station's name (ICY)
  // Seconds of currentPosition() at which the stream's current title began to be heard; none
  // while it sends none.
  std::optional<double> streamTitleSince;
};

// What the engine sends with every request for an address (the segments and keys of a stream
// playlist included): empty values send the engine's own. Values are one line each: the caller
// never passes a line break.
struct RequestHeaders {
  QString userAgent;
  QString referrer;
  bool operator==(const RequestHeaders&) const = default;
};

// A stream's elementary tracks as the engine lists them.
enum class TrackKind { Video, Audio, Subtitle };

// The id that chooses no track of a kind (subtitles off).
inline constexpr int kNoTrack = 0;

struct MediaTrack {
  TrackKind kind = TrackKind::Audio;
  int id = kNoTrack;  // the engine's id, unique within its kind; from 1
  QString language;   // as the stream tags it ("chi", "eng", "zh-CN"); empty when untagged
  QString title;      // the stream's own name for it; may be empty
  bool selected = false;
  bool operator==(const MediaTrack&) const = default;
};

// The languages an item's tracks are chosen by when it starts, most wanted first (ISO 639 codes
// as streams tag them: "chi", "zho", "zh"). An empty list leaves the choice to the stream.
struct TrackLanguages {
  QStringList audio;
  QStringList subtitle;
  bool operator==(const TrackLanguages&) const = default;
};

// The values the program sets on an engine, as it last set them.
struct EngineValues {
  int volume = 100;   // 0..100
  int balance = 0;    // -100 (left only) .. 100 (right only)
  int playCount = 1;  // 999 loops, 1 plays once
  bool autoStart = true;
  bool stretchToFit = false;
  bool fullScreen = false;
  TrackLanguages languages;
};

// The player component as the program uses it. All calls and all events are on the GUI thread.
// Implementations: the libmpv engine (a module of its own), the loader that stands in for it
// until the first play, and a scripted engine for tests.
class MediaEngine {
 public:
  virtual ~MediaEngine() = default;

  void setEvents(EngineEvents events) { events_ = std::move(events); }

  virtual QString URL() const = 0;
  // With autoStart on, writing an address starts it; otherwise play() does.
  virtual void setURL(const QString& url) = 0;
  // The headers of the addresses set from now on (reconnects to them included), until changed.
  virtual void setRequestHeaders(const RequestHeaders& headers) = 0;
  // The state of the last statusChange delivered: a handler sees every state in order.
  virtual int playState() const = 0;
  virtual bool fullScreen() const = 0;
  virtual void setFullScreen(bool on) = 0;
  virtual bool stretchToFit() const = 0;
  virtual void setStretchToFit(bool on) = 0;
  // Stops and drops the current media; URL() becomes empty.
  virtual void close() = 0;
  // The user is about to choose something to play: an engine that starts itself on the first
  // play may get ready now, without blocking the caller.
  virtual void preload() {}

  // The program's design reaches the engine's members through these groups; they are the
  // engine itself.
  MediaEngine& controls() { return *this; }
  MediaEngine& settings() { return *this; }
  MediaEngine& network() { return *this; }
  virtual MediaFacts currentMedia() const = 0;

  virtual void play() = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual double currentPosition() const = 0;  // seconds
  virtual void setCurrentPosition(double seconds) = 0;
  // "mm:ss", "h:mm:ss" from one hour; empty when idle.
  virtual QString currentPositionString() const = 0;

  virtual int volume() const = 0;  // 0..100
  virtual void setVolume(int volume) = 0;
  virtual int balance() const = 0;  // -100 (left only) .. 100 (right only)
  virtual void setBalance(int balance) = 0;
  virtual int playCount() const = 0;  // 999 loops, 1 plays once
  virtual void setPlayCount(int count) = 0;
  virtual bool autoStart() const = 0;
  virtual void setAutoStart(bool autoStart) = 0;

  virtual int bufferingProgress() const = 0;  // percent, 0..100

  // The tracks of the item that plays, in the stream's order, the chosen ones marked; empty
  // while nothing plays. The handler set here runs (posted) whenever the list or the choice
  // changes, on its own so that it does not depend on who set the other events.
  virtual std::vector<MediaTrack> tracks() const = 0;
  void setTracksChangeHandler(std::function<void()> handler) { tracksChange_ = std::move(handler); }
  // Plays the track `id` of its kind in place of the current one; kNoTrack turns the kind off.
  // The change shows in tracks() once the engine has made it.
  virtual void selectTrack(TrackKind kind, int id) = 0;
  // Applied at every start from then on; a choice made with selectTrack lasts for its item only.
  virtual void setPreferredLanguages(const TrackLanguages& languages) = 0;
  // Recording: the stream as it arrives, written in its own format without re-encoding. Positions
  // are seconds of currentPosition(), that is of what is heard.
  // The file name extension of the stream's own format ("mp3", "aac", "ts" for HLS); empty when
  // nothing plays that can be recorded.
  virtual QString recordingExtension() const = 0;
  // Writes what plays from `fromSeconds` on into `path` and goes on as the stream arrives. A
  // writing under way ends first, cut at `fromSeconds`. False when nothing can be recorded.
  virtual bool recordFrom(double fromSeconds, const QString& path) = 0;
  // Ends the writing under way: cut at `cutAtSeconds`, or left as written so far when none
  // (the file is not written again: on a full disk that would lose what it holds).
  virtual void stopRecording(std::optional<double> cutAtSeconds) = 0;
  // Whether a file of the recording could not be opened or written since recordFrom.
  virtual bool recordingFailed() const = 0;

 protected:
  void raiseOpenStateChange(int state) const {
    if (events_.openStateChange) events_.openStateChange(state);
  }
  void raiseStatusChange() const {
    if (events_.statusChange) events_.statusChange();
  }
  void raiseFullScreenChange(bool on) const {
    if (events_.fullScreenChange) events_.fullScreenChange(on);
  }
  void raiseTracksChange() const {
    if (tracksChange_) tracksChange_();
  }

 private:
  EngineEvents events_;
  std::function<void()> tracksChange_;
};

// How the libmpv engine is set up. Tests use null outputs and a short network timeout.
struct EngineOptions {
  quintptr videoWindow = 0;  // native window the video is drawn into; 0: none
  QString audioOutput;       // empty: the system's default
  QString videoOutput;       // empty: chosen by hardwareGraphics
  // Whether OpenGL runs on a graphics processor. Without one the GPU output draws through the
  // software renderer: no less CPU than plain X11, and about 50 MB more memory, so video goes
  // out through plain X11.
  bool hardwareGraphics = true;
  int networkTimeoutSeconds = 10;
  // An address that shows no first frame within this time cannot be opened (each address of a
  // playlist gets it anew).
  int openTimeoutMs = 15000;
  int reconnectAttempts = 5;        // a dropped live stream is reopened this many times
  int reconnectFirstDelayMs = 500;  // doubled after each attempt
  int reconnectMaxDelayMs = 8000;
  // The attempts and the delay start afresh only at a drop after the stream has played this
  // long; a stream that keeps dropping sooner goes on backing off until the attempts run out.
  int steadyPlayMs = 10000;
};

// The one function the engine module exports.
using CreateEngineFunction = MediaEngine* (*)(const EngineOptions& options);
inline constexpr char kCreateEngineSymbol[] = "QuenvoxCreateEngine";

}  // namespace quenvox
