#pragma once

#include <QString>

#include "core/config_store.h"

namespace quenvox {

// The program's files, built from the program directory at start-up. "/" separates on every
// platform inside Qt; skinDir ends with it.
//
// Two layouts: the runnable tree (the build's dist/ folder, or a copy of it), where the executable,
// the modules and the shipped files lie side by side; and an installed tree, where the executable
// is in <prefix>/bin, the modules in <prefix>/<libdir>/quenvox and the shipped files in
// <prefix>/share/quenvox. The user's settings and lists stay in a runnable tree whose folder is
// writable; otherwise (always when installed) they live in the user's XDG folders, copied from
// the shipped files on first start.
struct AppPaths {
  QString configPath;
  QString radioListPath;
  QString tvListPath;
  // The advertisement list, data/ad.ini beside the user's lists: read there, and downloads are
  // stored there.
  QString adListPath;
  QString skinDir;
  // The shipped files: config.ini, data/ and skin/ as delivered. A skin setting ("/skin/<file>")
  // is relative to it.
  QString shippedDir;
  // The folder whose data/ holds the user's lists; a bare list name is looked for here.
  QString listDir;
};

// The paths of the running program: empty until BuildAppPaths, cleared by ClearAppPaths.
const AppPaths& Paths();

// The directory of the executable, without a trailing separator. Asked anew on every call.
QString ProgramDirectory();
// Makes ProgramDirectory() answer `directory` (tests run the program from a temporary one);
// an empty text goes back to the executable's directory.
void SetProgramDirectory(const QString& directory);
// A module of the program (QLibrary naming: without "lib" and suffix): it lies in the executable's
// directory, in the installed tree's module folder, or in the one set for tests, whose
// executables are elsewhere.
QString ModulePath(const QString& name);
void SetModuleDirectory(const QString& directory);
// Fills Paths() from the program directory (or the given one, for tests), copying the shipped
// config.ini and lists the user does not have yet into the user's folders when those are not
// the program's.
void BuildAppPaths();
void BuildAppPaths(const QString& programDirectory);
void ClearAppPaths();
// config.ini of the current paths.
ConfigStore Config();

}  // namespace quenvox
