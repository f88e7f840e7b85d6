#pragma once

#include <QString>

#include "playback/station_keeper.h"
#include "stations/own_station_edit.h"

namespace quenvox {

// What adding a directory station to an own category came to, in the listener's words.
QString KeepOutcomeText(StationEditOutcome outcome, const QString& name, const QString& category);
// The words of a check of the stations taken from the directory; empty when a check that ran by
// itself found nothing to tell.
QString CheckReportText(const StationCheckReport& report, bool byUser);
// Shows the check's words in a message box, when there are any.
void ShowCheckReport(const StationCheckReport& report, bool byUser);

}  // namespace quenvox
