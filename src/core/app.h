#pragma once

#include <QString>
#include <optional>

#include "core/config_store.h"
#include "playback/media_engine.h"

namespace quenvox {

// The program's files, built from the program directory at start-up. "/" separates on every
// platform inside Qt; skinDir ends with it.
struct AppPaths {
  QString configPath;
  QString radioListPath;
  QString tvListPath;
  QString skinDir;
};

// The engine's member objects the program holds. Storing a new one replaces the old one.
struct EngineHolders {
  std::optional<EngineSettings> settings;
  std::optional<EngineMedia> currentMedia;
  std::optional<EngineControls> controls;
  std::optional<EngineNetwork> network;
};

// Process-wide state: created before the first window, released by AppShutdown.
struct AppState {
  AppPaths paths;
  EngineHolders engine;
};

AppState& App();

// The directory of the executable, without a trailing separator. Asked anew on every call.
QString ProgramDirectory();
// Makes ProgramDirectory() answer `directory` (tests run the program from a temporary one);
// an empty text goes back to the executable's directory.
void SetProgramDirectory(const QString& directory);
// A module of the program (QLibrary naming: without "lib" and suffix): it lies in the executable's
// directory, or in the one set for tests, whose executables are elsewhere.
QString ModulePath(const QString& name);
void SetModuleDirectory(const QString& directory);
// Fills App().paths from the program directory (or the given one, for tests).
void BuildAppPaths();
void BuildAppPaths(const QString& programDirectory);
// config.ini of the current paths.
ConfigStore Config();

// Process-wide settings the program makes before its QApplication exists (platform, repaints,
// native windows) and right after it (number locale, font, quitting). Benchmarks use them to
// run the windows as the program does.
void PrepareApplication();
void ConfigureApplication();
// Runs the program: the main window, then the event loop until the program is told to end.
int AppMain(int argc, char** argv);
// Releases the engine objects and the paths. Runs once, however the program ends; later calls
// do nothing.
void AppShutdown();

}  // namespace quenvox
