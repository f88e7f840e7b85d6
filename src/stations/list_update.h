#pragma once

namespace quenvox {

class StationSelection;

// The station list window's menu: fresh lists from the vendor web server, or the built-in ones
// after a confirmation. Both refill the lists when they succeed.
void UpdateStationLists(StationSelection& selection);
void ResetStationLists(StationSelection& selection);

}  // namespace quenvox
