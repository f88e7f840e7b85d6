/*
 * Feeds ClassifyEnd the facts about how an item ended and compares the outcome it picks. Each row
 * is a plain value, so no player is needed and the rows do not affect each other. Together they
 * also fix which fact wins when several hold: a stop or quit goes before reconnecting, and so does
 * a failure of the sound output.
 */
#include "engine/end_of_item.h"

#include <gtest/gtest.h>

namespace quenvox {
namespace {

using enum EndOutcome;

// A live stream is reopened only if it had been playing and reconnecting is enabled. With
// reconnecting off, an error gives CannotOpen and an end of data gives MediaEnded, as for a file.
// Once a reopening is under way, a failure, an end or an empty playlist all keep it going.
TEST(EndOfItemTest, ClassifiesTheEndOfTheFollowedItem) {
  const struct {
    const char* name;
    // Fields a row does not name keep the defaults of ItemEnd. soundOutputFailed matters only
    // together with the reason Failed: with Finished the item simply ended. If video was playing,
    // the same failure counts as the normal end and not as NoAudioOutput.
    ItemEnd end;
    // A redirect depends on the number of entries: 3 lead to FollowExpandedPlaylist, while none
    // leads to CannotOpen. When entries follow, a failed entry moves on just as a finished one
    // does, so one bad address does not end the list.
    EndOutcome outcome;
  } cases[] = {
      {"a file's end", {.reason = EndReason::Finished, .wasPlaying = true}, MediaEnded},
      {"a file that failed while playing",
       {.reason = EndReason::Failed, .wasPlaying = true},
       CannotOpen},
      {"an address that could not be opened", {.reason = EndReason::Failed}, CannotOpen},
      {"a live stream's error",
       {.reason = EndReason::Failed, .wasPlaying = true, .live = true, .reconnectEnabled = true},
       Reconnect},
      {"a live stream's end of data",
       {.reason = EndReason::Finished, .wasPlaying = true, .live = true, .reconnectEnabled = true},
       Reconnect},
      {"a live stream that never played",
       {.reason = EndReason::Failed, .live = true, .reconnectEnabled = true},
       CannotOpen},
      {"a live stream without reconnecting",
       {.reason = EndReason::Failed, .wasPlaying = true, .live = true},
       CannotOpen},
      {"a live stream's end of data without reconnecting",
       {.reason = EndReason::Finished, .wasPlaying = true, .live = true},
       MediaEnded},
      {"a reopening that failed",
       {.reason = EndReason::Failed, .live = true, .reconnecting = true, .reconnectEnabled = true},
       KeepReconnecting},
      {"a reopening that ended",
       {.reason = EndReason::Finished, .reconnecting = true, .reconnectEnabled = true},
       KeepReconnecting},
      {"no sound output", {.reason = EndReason::Failed, .soundOutputFailed = true}, NoAudioOutput},
      {"no sound output for a live stream being reopened",
       {.reason = EndReason::Failed,
        .soundOutputFailed = true,
        .live = true,
        .reconnecting = true,
        .reconnectEnabled = true},
       NoAudioOutput},
      {"video without sound plays to its end",
       {.reason = EndReason::Failed,
        .soundOutputFailed = true,
        .wasPlaying = true,
        .hasVideo = true},
       MediaEnded},
      {"the sound output's error only counts as one",
       {.reason = EndReason::Finished, .soundOutputFailed = true},
       MediaEnded},
      {"an expanded playlist",
       {.reason = EndReason::Redirected, .expandedEntries = 3},
       FollowExpandedPlaylist},
      {"an empty playlist", {.reason = EndReason::Redirected}, CannotOpen},
      {"an empty playlist while reopening",
       {.reason = EndReason::Redirected, .reconnecting = true, .reconnectEnabled = true},
       KeepReconnecting},
      {"a failed playlist entry with entries after it",
       {.reason = EndReason::Failed, .entriesFollow = true},
       NextEntry},
      {"a finished playlist entry with entries after it",
       {.reason = EndReason::Finished, .entriesFollow = true, .wasPlaying = true},
       NextEntry},
      {"stopped by someone else", {.reason = EndReason::Stopped, .wasPlaying = true}, Stopped},
      {"a dropping stream stopped",
       {.reason = EndReason::Stopped, .live = true, .reconnecting = true, .reconnectEnabled = true},
       Stopped},
      {"the player quits", {.reason = EndReason::Quit, .wasPlaying = true}, Stopped},
  };
  for (const auto& c : cases) {
    // The row's name goes into the message because the enum values alone would not tell which row
    // failed.
    EXPECT_EQ(ClassifyEnd(c.end), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace quenvox
