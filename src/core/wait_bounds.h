#pragma once

namespace quenvox {

// Every bound the program waits out for the network or for media (opening a station, the engine's
// network timeout, the reconnect back-off and the steady-play span, the HTTP timeout, the sleep
// timer's minutes, the alarm's wait for a station) passes through here, so that tests can shorten
// them all at once: the environment variable QUENVOX_TEST_TIME_SCALE, a factor above 0 and at
// most 1 (e.g. 0.1), multiplies each bound.
// Unset, or any other value, leaves the bounds as they are; the program itself never sets it.
// A positive bound stays at least 1 (in its own unit).
int ScaledWaitBound(int bound);
// That factor; 1 when it is unset or out of range. The clocks of the sleep timer and the alarm run
// 1/factor times faster with it.
double TestTimeScale();

}  // namespace quenvox
