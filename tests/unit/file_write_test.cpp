#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/file_write.h"
#include "support/full_disk.h"
#include "support/print_qt.h"

namespace quenvox::test {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The files of a folder: no new or kept copy is ever left beside the ones written.
QStringList Files(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

// Two files replaced together in a folder of their own.
class WriteFilesTogetherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Write(first_, "old first");
    Write(second_, "old second");
  }
  QStringList Files() const { return test::Files(dir_); }
  void ExpectUnchanged() const {
    EXPECT_EQ(Read(first_), "old first");
    EXPECT_EQ(Read(second_), "old second");
    EXPECT_EQ(Files(), (QStringList{"first.ini", "second.ini"}));
  }

  QTemporaryDir dir_;
  QString first_ = dir_.filePath(QStringLiteral("first.ini"));
  QString second_ = dir_.filePath(QStringLiteral("second.ini"));
};

TEST_F(WriteFilesTogetherTest, ReplacesEveryFileAndCreatesMissingOnes) {
  GroupWriteResult result = WriteFilesTogether({{first_, "new first"}, {second_, "new second"}});
  EXPECT_EQ(result.failedFile, -1);
  EXPECT_EQ(result.error, WriteError::None);
  EXPECT_EQ(Read(first_), "new first");
  EXPECT_EQ(Read(second_), "new second");
  ASSERT_TRUE(QFile::remove(second_));
  result = WriteFilesTogether({{first_, "newer"}, {second_, "again"}});
  EXPECT_EQ(result.failedFile, -1);
  EXPECT_EQ(Read(second_), "again");
  EXPECT_EQ(Files(), (QStringList{"first.ini", "second.ini"}));
}

// A read-only file is not replaced, and with it none of the others.
TEST_F(WriteFilesTogetherTest, AReadOnlyFileKeepsEveryFile) {
  for (const QString* readOnly : {&first_, &second_}) {
    SCOPED_TRACE(readOnly->toStdString());
    QFile::setPermissions(*readOnly, QFileDevice::ReadOwner);
    const GroupWriteResult result =
        WriteFilesTogether({{first_, "new first"}, {second_, "new second"}});
    QFile::setPermissions(*readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(result.failedFile, readOnly == &first_ ? 0 : 1);
    EXPECT_EQ(result.error, WriteError::NotPermitted);
    ExpectUnchanged();
  }
}

// The second file cannot be renamed into place (a folder with contents stands there): the first
// one, already replaced, gets its old contents back.
TEST_F(WriteFilesTogetherTest, AFailedRenamePutsTheFilesReplacedBeforeItBack) {
  ASSERT_TRUE(QFile::remove(second_));
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("second.ini/inside")));
  const GroupWriteResult result =
      WriteFilesTogether({{first_, "new first"}, {second_, "new second"}});
  EXPECT_EQ(result.failedFile, 1);
  EXPECT_EQ(result.error, WriteError::Failed);
  EXPECT_EQ(Read(first_), "old first");
  EXPECT_EQ(Files(), QStringList{"first.ini"});

  // A file that was missing is removed again.
  ASSERT_TRUE(QFile::remove(first_));
  EXPECT_EQ(WriteFilesTogether({{first_, "new first"}, {second_, "new second"}}).failedFile, 1);
  EXPECT_TRUE(Files().isEmpty());
}

// On a full disk the new contents that do not fit leave both files as they were.
TEST(WriteFilesTogetherFullDiskTest, FilesThatDoNotAllFitStayAsTheyWere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const FullDisk disk(dir.path(), "64k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const QString first = dir.filePath(QStringLiteral("first.ini"));
  const QString second = dir.filePath(QStringLiteral("second.ini"));
  Write(first, "old first");
  Write(second, "old second");
  // Room for the first file's new and kept copies (a page each), not for the second's.
  disk.Fill();
  const QString filler = dir.filePath(QStringLiteral("filler"));
  ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - 2 * 4096));
  const GroupWriteResult result =
      WriteFilesTogether({{first, "new first"}, {second, QByteArray(100 * 1024, 'x')}});
  EXPECT_EQ(result.failedFile, 1);
  EXPECT_EQ(result.error, WriteError::DiskFull);
  EXPECT_EQ(Read(first), "old first");
  EXPECT_EQ(Read(second), "old second");
  EXPECT_EQ(Files(dir), (QStringList{"filler", "first.ini", "second.ini"}));
}

}  // namespace
}  // namespace quenvox::test
