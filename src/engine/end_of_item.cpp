#include "engine/end_of_item.h"

namespace quenvox {

EndOutcome ClassifyEnd(const ItemEnd& end) {
  switch (end.reason) {
    case EndReason::Redirected:
      if (end.expandedEntries > 0) return EndOutcome::FollowExpandedPlaylist;
      return end.reconnecting ? EndOutcome::KeepReconnecting : EndOutcome::CannotOpen;
    case EndReason::Finished:
    case EndReason::Failed: {
      if (end.entriesFollow) return EndOutcome::NextEntry;
      // The player ends an item at once when the sound output cannot be opened. An item with
      // video plays on without sound, and its end carries the same error.
      const bool noAudioOutput = end.reason == EndReason::Failed && end.soundOutputFailed;
      if (noAudioOutput && !end.hasVideo) return EndOutcome::NoAudioOutput;
      if (end.reconnecting) return EndOutcome::KeepReconnecting;
      if (end.live && end.wasPlaying && end.reconnectEnabled) return EndOutcome::Reconnect;
      return end.reason == EndReason::Failed && !noAudioOutput ? EndOutcome::CannotOpen
                                                               : EndOutcome::MediaEnded;
    }
    case EndReason::Stopped:
    case EndReason::Quit:
      break;
  }
  return EndOutcome::Stopped;
}

}  // namespace quenvox
