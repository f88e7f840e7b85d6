#pragma once

#include <QDateTime>
#include <functional>

namespace quenvox {

// The fades of the sleep timer and the alarm, and the clocks they run on. A fade moves the share
// of the volume the engine plays at (PlaybackController::SetVolumeShare): the slider and main/vol
// stay as they are.

// Milliseconds of a clock that never goes back.
using SteadyClock = std::function<qint64()>;
// The local time as the wall clock shows it, held as a UTC date-time so that arithmetic on it is
// plain: a change of time zone, like a suspend, is a jump of this clock.
using WallClock = std::function<QDateTime()>;

// A steady clock from now; under a test's time scale (core/wait_bounds.h) it runs faster.
SteadyClock ScaledSteadyClock();
// The wall clock. Under a test's time scale it starts at the real time and runs faster.
WallClock ScaledWallClock();

// How long a fade lasts.
inline constexpr qint64 kFadeMs = 30'000;
// The share of the volume heard `msFromSilence` from the silent end of a fade: a straight line,
// 0 at the silent end, 1 from kFadeMs on.
double FadeShare(qint64 msFromSilence);

}  // namespace quenvox
