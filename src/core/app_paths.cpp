#include "core/app_paths.h"

#include <QCoreApplication>

namespace quenvox {
namespace {

AppPaths paths;
QString programDirectoryOverride;
QString moduleDirectoryOverride;

// The directory set for tests, else the executable's.
QString OrExecutableDirectory(const QString& directory) {
  return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

}  // namespace

const AppPaths& Paths() {
  return paths;
}

QString ProgramDirectory() {
  return OrExecutableDirectory(programDirectoryOverride);
}

void SetProgramDirectory(const QString& directory) {
  programDirectoryOverride = directory;
}

QString ModulePath(const QString& name) {
  return OrExecutableDirectory(moduleDirectoryOverride) + u'/' + name;
}

void SetModuleDirectory(const QString& directory) {
  moduleDirectoryOverride = directory;
}

void BuildAppPaths() {
  BuildAppPaths(ProgramDirectory());
}

void BuildAppPaths(const QString& dir) {
  paths.radioListPath = dir + QStringLiteral("/data/radio.ini");
  paths.tvListPath = dir + QStringLiteral("/data/tv.ini");
  paths.skinDir = dir + QStringLiteral("/skin/");
  paths.configPath = dir + QStringLiteral("/config.ini");
}

void ClearAppPaths() {
  paths = {};
}

ConfigStore Config() {
  return ConfigStore(paths.configPath);
}

}  // namespace quenvox
