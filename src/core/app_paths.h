#pragma once

#include <QString>

#include "core/config_store.h"

namespace quenvox {

// The program's files, built from the program directory at start-up. "/" separates on every
// platform inside Qt; skinDir ends with it.
struct AppPaths {
  QString configPath;
  QString radioListPath;
  QString tvListPath;
  QString skinDir;
};

// The paths of the running program: empty until BuildAppPaths, cleared by ClearAppPaths.
const AppPaths& Paths();

// The directory of the executable, without a trailing separator. Asked anew on every call.
QString ProgramDirectory();
// Makes ProgramDirectory() answer `directory` (tests run the program from a temporary one);
// an empty text goes back to the executable's directory.
void SetProgramDirectory(const QString& directory);
// A module of the program (QLibrary naming: without "lib" and suffix): it lies in the executable's
// directory, or in the one set for tests, whose executables are elsewhere.
QString ModulePath(const QString& name);
void SetModuleDirectory(const QString& directory);
// Fills Paths() from the program directory (or the given one, for tests).
void BuildAppPaths();
void BuildAppPaths(const QString& programDirectory);
void ClearAppPaths();
// config.ini of the current paths.
ConfigStore Config();

}  // namespace quenvox
