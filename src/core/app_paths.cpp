#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace quenvox {
namespace {

AppPaths paths;
QString programDirectoryOverride;
QString moduleDirectoryOverride;

// The directory set for tests, else the executable's.
QString OrExecutableDirectory(const QString& directory) {
  return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

// A folder of the installed tree, relative to the executable's (set by the build from the install
// folders), when it exists; else the executable's folder itself: the runnable tree.
QString InstalledOr(const QString& programDirectory, const char* relative) {
  const QString folder = QDir::cleanPath(programDirectory + u'/' + QLatin1String(relative));
  return QFileInfo(folder).isDir() ? folder : programDirectory;
}

// The user's own folder of one kind, e.g. ~/.config/quenvox.
QString UserFolder(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location) + QStringLiteral("/quenvox");
}

// Copies what the user does not have yet; the copy is the user's to change.
void CopyMissing(const QString& from, const QString& to) {
  if (QFileInfo::exists(to) || !QFileInfo(from).isFile()) return;
  QDir().mkpath(QFileInfo(to).path());
  if (QFile::copy(from, to)) {
    QFile::setPermissions(
        to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

// The user's copy of a shipped file; the shipped file itself when the user's folder could not take
// a copy (a read-only home): the program then runs on the shipped settings and lists, and says so
// when it cannot save.
QString UserOrShipped(const QString& user, const QString& shipped) {
  return QFileInfo::exists(user) || !QFileInfo::exists(shipped) ? user : shipped;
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
  const QString folder =
      moduleDirectoryOverride.isEmpty()
          ? InstalledOr(QCoreApplication::applicationDirPath(), QUENVOX_INSTALLED_MODULES)
          : moduleDirectoryOverride;
  return folder + u'/' + name;
}

void SetModuleDirectory(const QString& directory) {
  moduleDirectoryOverride = directory;
}

void BuildAppPaths() {
  BuildAppPaths(ProgramDirectory());
}

void BuildAppPaths(const QString& dir) {
  const QString shipped = InstalledOr(dir, QUENVOX_INSTALLED_DATA);
  QString configDir = shipped;
  QString listDir = shipped;
  if (shipped != dir || !QFileInfo(dir).isWritable()) {
    configDir = UserFolder(QStandardPaths::GenericConfigLocation);
    listDir = UserFolder(QStandardPaths::GenericDataLocation);
    CopyMissing(shipped + QStringLiteral("/config.ini"), configDir + QStringLiteral("/config.ini"));
    const QString shippedLists = shipped + QStringLiteral("/data");
    for (QDirIterator it(shippedLists, QDir::Files); it.hasNext();) {
      it.next();
      CopyMissing(it.filePath(), listDir + QStringLiteral("/data/") + it.fileName());
    }
  }
  paths.shippedDir = shipped;
  paths.listDir = listDir;
  paths.radioListPath = UserOrShipped(listDir + QStringLiteral("/data/radio.ini"),
                                      shipped + QStringLiteral("/data/radio.ini"));
  paths.tvListPath = UserOrShipped(listDir + QStringLiteral("/data/tv.ini"),
                                   shipped + QStringLiteral("/data/tv.ini"));
  paths.adListPath = UserOrShipped(listDir + QStringLiteral("/data/ad.ini"),
                                   shipped + QStringLiteral("/data/ad.ini"));
  paths.skinDir = shipped + QStringLiteral("/skin/");
  paths.configPath = UserOrShipped(configDir + QStringLiteral("/config.ini"),
                                   shipped + QStringLiteral("/config.ini"));
}

void ClearAppPaths() {
  paths = {};
}

ConfigStore Config() {
  return ConfigStore(paths.configPath);
}

}  // namespace quenvox
