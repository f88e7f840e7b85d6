#pragma once

#include <QString>

namespace quenvox {

// The entry that starts a program when the user logs in, keyed by `name`. On Linux it is the
// user's XDG autostart file $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config/autostart when
// unset); on Windows the value `name` under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.

// Whether the entry exists and is not switched off.
bool AutostartEnabled(const QString& name);
// Writes the entry (on) or removes it (off). `command` is the path of the executable to start,
// without arguments; spaces and other special characters are quoted as the entry needs.
void SetAutostart(const QString& name, const QString& command, bool on);

}  // namespace quenvox
