#pragma once

namespace quenvox {

// Why the player stopped reading an item.
enum class EndReason {
  Finished,    // the end of the data
  Stopped,     // stopped or replaced by a request
  Quit,        // the player is shutting down
  Failed,      // an error
  Redirected,  // a playlist was expanded in the item's place
};

// What the engine knows when the item it follows ends.
struct ItemEnd {
  EndReason reason = EndReason::Finished;
  bool soundOutputFailed = false;  // the error was that the sound output could not be opened
  int expandedEntries = 0;         // Redirected: how many entries the playlist expanded into
  bool entriesFollow = false;      // an expanded playlist has entries after this one
  bool wasPlaying = false;         // playback of the item had begun
  bool hasVideo = false;
  bool live = false;  // the item could not seek: a stream does not end, its connection drops
  bool reconnecting = false;  // the item is a reopening of a dropped stream
  bool reconnectEnabled = false;
};

enum class EndOutcome {
  FollowExpandedPlaylist,  // follow the playlist's entries as the same item
  NextEntry,               // the player moves on to the playlist's next entry by itself
  NoAudioOutput,           // not the network's fault: no retry
  KeepReconnecting,        // the next attempt, or giving up once none is left
  Reconnect,               // a live stream dropped: reopen it
  MediaEnded,
  CannotOpen,
  Stopped,  // by something other than the engine, or the player is quitting
};

// Pure: the engine's decision at the end of the item it follows.
EndOutcome ClassifyEnd(const ItemEnd& end);

}  // namespace quenvox
