/*
 * Tries to store a setting, a station list and a favourite on a full disk, and checks that the
 * files keep their old contents and that the failure is reported. The fixture mounts a small file
 * system on the program directory, writes the files, remembers their bytes and then fills the
 * remaining space. Without the right to mount, the tests are skipped.
 */
#include <QSignalSpy>

#include "core/app_paths.h"
#include "core/file_write.h"
#include "platform/atomic_file.h"
#include "stations/station_selection.h"
#include "support/full_disk.h"
#include "support/print_qt.h"
#include "support/program_dir.h"

namespace quenvox::test {
namespace {

// The program directory on a small file system of its own, filled to the last byte.
class FullDiskTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    // The order matters: the mount comes before the base class sets up, so that the files land on
    // the small disk, and the filling comes last, or the files themselves would not fit.
    disk_ = std::make_unique<FullDisk>(dir_.path());
    if (!disk_->mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    ProgramDirTest::SetUp();
    WriteConfig(QStringLiteral("[main]\nSoftName=Quenvox\nvol=50\nleft=100\ntop=120\n") +
                QString(400, u'x'));
    WriteGbkFile(ListPath(ListPage::Radio), QStringLiteral("[新闻]\n中国之声=http://a/1\n"));
    radio_ = Read(ListPath(ListPage::Radio));
    config_ = ConfigBytes();
    disk_->Fill();
  }
  void TearDown() override {
    // A skipped SetUp still gets its TearDown. The base class was not set up in that case, so its
    // TearDown must not run.
    if (disk_->mounted()) ProgramDirTest::TearDown();
    disk_.reset();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  std::unique_ptr<FullDisk> disk_;
  QByteArray radio_;
  QByteArray config_;
};

TEST_F(FullDiskTest, ASettingThatCannotBeStoredLeavesTheFileAndIsAnnounced) {
  // The spy has to exist before the writes, since it records only signals sent after its creation.
  QSignalSpy failed(&WriteFailures::instance(), &WriteFailures::failed);
  Config().WriteInt(keys::kVol, 77);
  Config().WriteInt(keys::kTop, 170);
  EXPECT_EQ(ConfigBytes(), config_);
  // Each failed write is announced on its own, even though both concern the same file.
  ASSERT_EQ(failed.size(), 2);
  EXPECT_EQ(failed[0].at(0).toString(), configPath());
  EXPECT_EQ(failed[0].at(1).value<WriteError>(), WriteError::DiskFull);
}

TEST_F(FullDiskTest, AListThatCannotBeWrittenIsReportedAndKept) {
  // Over 8000 bytes, far more than the short list already there.
  const QByteArray fresh = QByteArray("[music]\r\n") + QByteArray(8000, 'a') + "=http://b/\r\n";
  EXPECT_FALSE(WriteListFile(ListPath(ListPage::Radio), fresh));
  EXPECT_EQ(Read(ListPath(ListPage::Radio)), radio_);
  // The same write goes through both functions because WriteListFile only says that it failed,
  // while WriteFileAtomically also gives the reason.
  EXPECT_EQ(WriteFileAtomically(ListPath(ListPage::Radio), fresh), WriteError::DiskFull);
  EXPECT_EQ(Read(ListPath(ListPage::Radio)), radio_);
}

// A favourite that cannot be stored is announced; the own file and the lists stay as they were.
TEST_F(FullDiskTest, AFavouriteThatCannotBeStoredLeavesTheOwnFile) {
  StationSelection selection;
  selection.FillCategoryLists();
  selection.SelectStation(ListPage::Radio, 0);
  QSignalSpy notSaved(&selection, &StationSelection::ownStationsNotSaved);
  EXPECT_FALSE(
      selection.ToggleFavourite(ListPage::Radio, selection.SelectedStation(ListPage::Radio)));
  ASSERT_EQ(notSaved.size(), 1);
  EXPECT_EQ(notSaved[0].at(1).value<WriteError>(), WriteError::DiskFull);
  // The own list did not exist before, so this shows that the failed attempt leaves no empty or
  // partial file behind.
  EXPECT_EQ(Read(OwnListPath(ListPage::Radio)), QByteArray("<missing>"));
  // The selection in memory must agree with the disk: a favourite that was not stored is not shown
  // as one.
  EXPECT_FALSE(selection.IsFavourite(ListPage::Radio, QStringLiteral("中国之声")));
}

}  // namespace
}  // namespace quenvox::test
