/*
 * Switches autostart on and off and checks the desktop entry this leaves in the autostart folder
 * below XDG_CONFIG_HOME. The fixture points that variable at a temporary folder and puts the old
 * value back afterwards, so the user's real entries stay out of it. An entry's file name is the
 * given name plus ".desktop", which lets the tests read or plant the file directly and compare it
 * with what AutostartEnabled says.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/print_qt.h"

namespace quenvox {
namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the test.
class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  }
  void TearDown() override {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; testing for null restores either state exactly.
    if (saved_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", saved_);
    }
  }

  QString EntryPath(const QString& name) const {
    return config_.filePath(QStringLiteral("autostart/") + name + QStringLiteral(".desktop"));
  }
  QByteArray ReadEntry(const QString& name) const {
    QFile file(EntryPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteEntry(const QString& name, const QByteArray& content) const {
    QDir(config_.path()).mkpath(QStringLiteral("autostart"));
    QFile file(EntryPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Filled when the fixture is constructed, which is before SetUp overwrites the variable.
  const QByteArray saved_ = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir config_;
};

TEST_F(AutostartTest, SwitchingOnWritesADesktopEntryAndOffRemovesIt) {
  const QString name = QStringLiteral("Quenvox \u6536\u97f3\u673a");
  EXPECT_FALSE(AutostartEnabled(name));

  SetAutostart(name, QStringLiteral("/opt/My Apps/a\"b$c`d%e\\f"), true);
  EXPECT_TRUE(AutostartEnabled(name));
  const QByteArray entry = ReadEntry(name);
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nType=Application\n"));
  EXPECT_TRUE(entry.contains("\nName=" + name.toUtf8() + "\n"));
  // Quoted as an Exec argument ('"', '$', '`' and '\' escaped, '%' doubled), then as a string
  // value (every '\' doubled).
  EXPECT_TRUE(
      entry.contains("\n"
                     R"(Exec="/opt/My Apps/a\\"b\\$c\\`d%%e\\\\f")"
                     "\n"))
      << entry.toStdString();

  // Switching on again with another path replaces the Exec line of the existing entry.
  SetAutostart(name, QStringLiteral("/usr/bin/quenvox"), true);
  EXPECT_TRUE(ReadEntry(name).contains("\nExec=\"/usr/bin/quenvox\"\n"));

  SetAutostart(name, QStringLiteral("/usr/bin/quenvox"), false);
  EXPECT_FALSE(QFile::exists(EntryPath(name)));
  EXPECT_FALSE(AutostartEnabled(name));
}

TEST_F(AutostartTest, EntriesSwitchedOffByTheDesktopCountAsOff) {
  // Spaces around the equals sign are accepted. In the last case Hidden stands in another group
  // than [Desktop Entry], so it does not switch the entry off.
  const std::pair<const char*, bool> cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=x\n", true},
      {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
      {"[Desktop Entry]\nExec=x\nHidden = true\n", false},
      {"[Desktop Entry]\nExec=x\nHidden=false\n", true},
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=x\n[Desktop Action y]\nHidden=true\n", true},
  };
  for (const auto& [content, enabled] : cases) {
    WriteEntry(QStringLiteral("q"), content);
    EXPECT_EQ(AutostartEnabled(QStringLiteral("q")), enabled) << content;
  }
}

}  // namespace
}  // namespace quenvox
