/*
 * Builds small folder trees in a temporary directory, calls BuildAppPaths on the folder the
 * program would run from, and checks the paths that come out. Paths() and Config() are global
 * state, so each test lays out its files first, builds the paths next and only then reads them,
 * and TearDown clears them again. Two layouts are covered: a single folder that holds everything,
 * and a usr/bin folder beside usr/share/quenvox, where settings and lists belong in the XDG
 * folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "support/print_qt.h"
#include "support/scoped_env.h"

namespace quenvox {
namespace {

// A program folder in a temporary tree, with the user's XDG folders beside it.
class AppPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.isValid()); }
  void TearDown() override { ClearAppPaths(); }

  QString at(const QString& relative) const { return root_.filePath(relative); }
  void Write(const QString& relative, const QByteArray& bytes) const {
    // QFile does not create missing parent folders, so they are made here before the file is
    // opened.
    QDir().mkpath(QFileInfo(at(relative)).path());
    QFile file(at(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const QString& path) const {
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so a missing copy is told apart from
    // an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  // Must stay declared above the two members below: their initialisers call at(), which needs a
  // constructed root_.
  QTemporaryDir root_;
  test::ScopedEnv config_{"XDG_CONFIG_HOME", QFile::encodeName(at(QStringLiteral("home/config")))};
  test::ScopedEnv data_{"XDG_DATA_HOME", QFile::encodeName(at(QStringLiteral("home/data")))};
};

TEST_F(AppPathsTest, RunnableTreeKeepsEverythingBesideTheProgram) {
  const QString dir = at(QStringLiteral("dist"));
  QDir().mkpath(dir);
  BuildAppPaths(dir);
  EXPECT_EQ(Paths().configPath, dir + QStringLiteral("/config.ini"));
  EXPECT_EQ(Paths().radioListPath, dir + QStringLiteral("/data/radio.ini"));
  EXPECT_EQ(Paths().tvListPath, dir + QStringLiteral("/data/tv.ini"));
  EXPECT_EQ(Paths().skinDir, dir + QStringLiteral("/skin/"));
  EXPECT_EQ(Paths().shippedDir, dir);
  EXPECT_EQ(Paths().listDir, dir);
  // Both XDG variables point below home, so its absence shows that nothing was created or copied
  // for the user in this layout.
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("home"))));
}

// Installed: the shipped files are read where they were installed, and the user's settings and
// lists are copies in the XDG folders, made once and never overwritten.
TEST_F(AppPathsTest, InstalledTreeSeedsTheUserFoldersFromTheShippedFiles) {
  Write(QStringLiteral("usr/share/quenvox/config.ini"), "[Main]\r\nvol=80\r\n");
  Write(QStringLiteral("usr/share/quenvox/data/radio.ini"), "[shipped radio]\r\n");
  Write(QStringLiteral("usr/share/quenvox/data/tv.ini"), "[shipped tv]\r\n");
  Write(QStringLiteral("usr/share/quenvox/data/ad.ini"), "[shipped ads]\r\n");
  // Only the TV list exists in the user's folder beforehand, with other contents than the shipped
  // one, so a single run shows one list being kept and the others being copied.
  Write(QStringLiteral("home/data/quenvox/data/tv.ini"), "[the user's tv]\r\n");
  // QFile::copy carries permissions over, so a plain copy of this read-only file would be
  // read-only too, and the WriteInt further down needs a file it can change.
  QFile::setPermissions(at(QStringLiteral("usr/share/quenvox/config.ini")), QFile::ReadOwner);
  QDir().mkpath(at(QStringLiteral("usr/bin")));

  BuildAppPaths(at(QStringLiteral("usr/bin")));
  const QString config = at(QStringLiteral("home/config/quenvox/config.ini"));
  const QString lists = at(QStringLiteral("home/data/quenvox"));
  EXPECT_EQ(Paths().configPath, config);
  EXPECT_EQ(Paths().listDir, lists);
  EXPECT_EQ(Paths().radioListPath, lists + QStringLiteral("/data/radio.ini"));
  EXPECT_EQ(Paths().shippedDir, at(QStringLiteral("usr/share/quenvox")));
  EXPECT_EQ(Paths().skinDir, at(QStringLiteral("usr/share/quenvox/skin/")));
  EXPECT_EQ(Read(config), "[Main]\r\nvol=80\r\n");
  EXPECT_EQ(Read(Paths().radioListPath), "[shipped radio]\r\n");
  EXPECT_EQ(Read(Paths().tvListPath), "[the user's tv]\r\n");
  EXPECT_EQ(Read(lists + QStringLiteral("/data/ad.ini")), "[shipped ads]\r\n");

  // The copy is the user's: it takes changes, and the next start keeps them.
  Config().WriteInt(keys::kVol, 30);
  // Building the paths again stands for the next start. Reading 30 and not the shipped 80 shows
  // that the settings were not copied a second time.
  BuildAppPaths(at(QStringLiteral("usr/bin")));
  EXPECT_EQ(Config().ReadInt(keys::kVol), 30);
}

// A home whose folders cannot be made: the program reads the shipped settings and lists rather
// than running on none.
TEST_F(AppPathsTest, AnUnusableUserFolderFallsBackToTheShippedFiles) {
  Write(QStringLiteral("usr/share/quenvox/config.ini"), "[Main]\r\nvol=80\r\n");
  Write(QStringLiteral("usr/share/quenvox/data/radio.ini"), "[shipped radio]\r\n");
  // A regular file stands where a folder is needed, so creating folders below it fails even for
  // root, which removed permissions would not ensure.
  Write(QStringLiteral("home/blocked"), "a file where the folders should be");
  QDir().mkpath(at(QStringLiteral("usr/bin")));
  // These two replace the fixture's values for this test and have to be set before BuildAppPaths
  // reads the environment.
  const test::ScopedEnv config("XDG_CONFIG_HOME",
                               QFile::encodeName(at(QStringLiteral("home/blocked"))));
  const test::ScopedEnv data("XDG_DATA_HOME",
                             QFile::encodeName(at(QStringLiteral("home/blocked"))));
  BuildAppPaths(at(QStringLiteral("usr/bin")));
  EXPECT_EQ(Paths().configPath, at(QStringLiteral("usr/share/quenvox/config.ini")));
  // The file spells the section "Main" and the lookup says "main", so this also relies on section
  // names being matched without regard to case.
  EXPECT_EQ(Config().ReadInt(u"main", u"vol"), 80);
  EXPECT_EQ(Read(Paths().radioListPath), QByteArray("[shipped radio]\r\n"));
}

}  // namespace
}  // namespace quenvox
