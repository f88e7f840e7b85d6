#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ini.h"
#include "core/text.h"
#include "support/print_qt.h"

namespace quenvox::ini {
namespace {

struct ReadCase {
  const char* name;
  QByteArray file;
  QString section, key, expected;
};

TEST(IniTest, ReadsWithThePrivateProfileRules) {
  const QByteArray gbkFile = EncodeGbk(u"[电台]\r\n名称 = 中文值\r\n");
  // 乚 is 81 5D and 乕 is 81 5B in GBK: trail bytes that look like "]" and "[".
  const QByteArray trailBytes = EncodeGbk(u"[a乚]\r\nx=1\r\n[乕]\r\n乚=2\r\n[乚\r\ny=3\r\n");
  const ReadCase cases[] = {
      {"section case", "[main]\nSoftName=Quenvox\n", "Main", "SoftName", "Quenvox"},
      {"key case", "[main]\nList=1\n", "main", "list", "1"},
      {"blanks trimmed", "  [ main ]  \n\t key \t=  a b  \n", "main", "key", "a b"},
      {"first section wins", "[a]\nk=1\n[A]\nk=2\nj=3\n", "a", "j", ""},
      {"first key wins", "[a]\nk=1\nK=2\n", "a", "k", "1"},
      {"missing file", "", "a", "k", ""},
      {"missing section", "[b]\nk=1\n", "a", "k", ""},
      {"missing key", "[a]\nj=1\n", "a", "k", ""},
      {"empty value", "[a]\nk=\n", "a", "k", ""},
      {"value keeps later =", "[a]\nurl=http://x/?a=b\n", "a", "url", "http://x/?a=b"},
      {"key above sections", "k=0\n[a]\nk=1\n", "a", "k", "1"},
      {"line without =", "[a]\nbare\nk=1\n", "a", "bare", ""},
      {"unterminated [ is a key line", "[a]\n[b\nk=1\n", "a", "k", "1"},
      {"last ] ends the name", "[a]b]\nk=1\n", "a]b", "k", "1"},
      {"CR line ends", "[a]\rk=1\rj=2\r", "a", "j", "2"},
      {"mixed line ends", "[a]\r\nk=1\nj=2\rl=3", "a", "l", "3"},
      {"NUL in another line", QByteArray("[a]\nx=\0\0\nk=1\n", 14), "a", "k", "1"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[a]\nk=\xE4\xB8\xAD\n", "a", "k", "中"},
      {"GBK names and values", gbkFile, "电台", "名称", "中文值"},
      {"GBK trail bytes are not brackets", trailBytes, "乕", "乚", "2"},
      {"GBK trail bytes are not brackets 2", trailBytes, "a乚", "x", "1"},
      {"GBK trail byte does not close a section", trailBytes, "乕", "y", "3"},
      // Only the mark that starts the file is not text.
      {"U+FEFF starting a UTF-8 value", "\xEF\xBB\xBF[a]\nk=\xEF\xBB\xBFx\n", "a", "k",
       QStringLiteral("\uFEFFx")},
      {"U+FEFF starting a GBK value", "[a]\nk=\x84\x31\x95\x33x\n", "a", "k",
       QStringLiteral("\uFEFFx")},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadValue(c.file, c.section, c.key), c.expected) << c.name;
    // Many sections read in one pass read as each one alone.
    EXPECT_EQ(ReadValues(c.file, {c.section}, c.key).value(c.section), c.expected) << c.name;
  }
}

TEST(IniTest, ReadsOneKeyOfManySectionsInOnePass) {
  const QByteArray file = EncodeGbk(
      u"[频道:一]\nlogo=a\n[频道:二]\nid=2\n[Other]\nlogo=x\n[频道:一]\nlogo=b\n[频道:三]\nlogo="
      u"c\n");
  const QHash<QString, QString> values =
      ReadValues(file,
                 {QStringLiteral("频道:一"), QStringLiteral("频道:二"), QStringLiteral("频道:三"),
                  QStringLiteral("频道:四")},
                 u"LOGO");
  EXPECT_EQ(values, (QHash<QString, QString>{{QStringLiteral("频道:一"), QStringLiteral("a")},
                                             {QStringLiteral("频道:三"), QStringLiteral("c")}}));
}

TEST(IniTest, GbkTrailBytesDoNotFoldCase) {
  // 丄 (81 41) and 乤 (81 61) differ only in a trail byte that spells "A" or "a".
  const QByteArray file = EncodeGbk(u"[s]\r\n丄=upper\r\n乤=lower\r\n");
  EXPECT_EQ(ReadValue(file, u"s", u"乤"), QStringLiteral("lower"));
  EXPECT_EQ(ReadValue(file, u"s", u"丄"), QStringLiteral("upper"));
}

struct WriteCase {
  const char* name;
  QByteArray before;
  QString section, key, value;
  QByteArray after;
};

TEST(IniTest, WritesChangeOnlyTheirKey) {
  const WriteCase cases[] = {
      {"replace in place", "; note\r\n[main]\r\nvol = 10 \r\nx=1\r\n", "main", "VOL", "55",
       "; note\r\n[main]\r\nvol=55\r\nx=1\r\n"},
      {"add to end of section", "[a]\nk=1\n\n[b]\nj=2\n", "A", "n", "3",
       "[a]\nk=1\nn=3\n\n[b]\nj=2\n"},
      {"add to last section without final break", "[a]\nk=1", "a", "n", "3", "[a]\nk=1\nn=3\n"},
      {"add section", "[a]\r\nk=1\r\n", "b", "n", "3", "[a]\r\nk=1\r\n[b]\r\nn=3\r\n"},
      {"add section after CR file", "[a]\rk=1", "b", "n", "3", "[a]\rk=1\r[b]\rn=3\r"},
      {"create", "", "main", "left", "-5", "[main]\r\nleft=-5\r\n"},
      {"line breaks in value", "", "a", "k", "x\r\ny", "[a]\r\nk=x  y\r\n"},
      {"only first of duplicates", "[a]\nk=1\nk=2\n", "a", "k", "9", "[a]\nk=9\nk=2\n"},
      {"empty section", "[a]\n[b]\n", "a", "k", "1", "[a]\nk=1\n[b]\n"},
      // A CR after "k=1\n" would join the empty line's LF into one line end.
      {"add to end of section keeps the empty line", "[a]\rk=1\n\n[b]\rj=2", "a", "n", "3",
       "[a]\rk=1\nn=3\n\n[b]\rj=2"},
      {"add section to a file of only the UTF-8 mark", "\xEF\xBB\xBF", "a", "k", "1",
       "\xEF\xBB\xBF[a]\r\nk=1\r\n"},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(WithValue(c.before, c.section, c.key, c.value), c.after) << c.name;
  }
}

TEST(IniTest, WritesGbkAndKeepsUtf8Files) {
  const QByteArray gbk = WithValue({}, u"Main", u"SoftName", u"收音机");
  EXPECT_EQ(gbk, QByteArray("[Main]\r\nSoftName=\xCA\xD5\xD2\xF4\xBB\xFA\r\n"));
  EXPECT_EQ(ReadValue(gbk, u"main", u"softname"), QStringLiteral("收音机"));
  const QByteArray utf8 = WithValue("\xEF\xBB\xBF[a]\n", u"a", u"k", u"中");
  EXPECT_EQ(utf8, QByteArray("\xEF\xBB\xBF[a]\nk=\xE4\xB8\xAD\n"));
}

TEST(IniTest, BadFilesNeitherCrashNorLoseLines) {
  QByteArray binary;
  for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 7919) % 256));
  QByteArray huge;
  while (huge.size() < 10 * 1024 * 1024) huge += "[s]\nkey=value without end\nno equals here\n[";
  const QByteArray files[] = {
      binary,       huge,           "[unterminated\nk=v", QByteArray("\0\0\0[a]\0\n", 9),
      "\r\r\n\n\r", "====\n[]\n=\n"};
  for (const QByteArray& file : files) {
    EXPECT_EQ(ReadValue(file, u"nothere", u"k"), QString());
    const QByteArray written = WithValue(file, u"main", u"vol", u"7");
    EXPECT_TRUE(written.startsWith(file)) << "the old bytes stay";
    EXPECT_EQ(ReadValue(written, u"main", u"vol"), QStringLiteral("7"));
  }
}

class IniFileTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(QStringLiteral("config.ini")); }
  QByteArray contents() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
  EXPECT_EQ(ReadFileValue(path(), u"main", u"top"), QString());
  EXPECT_EQ(WriteFileValue(path(), u"main", u"top", u"120"), WriteError::None);
  EXPECT_EQ(ReadFileValue(path(), u"MAIN", u"Top"), QStringLiteral("120"));
}

TEST_F(IniFileTest, ReadOnlyFileKeepsTheOldValue) {
  ASSERT_EQ(WriteFileValue(path(), u"main", u"top", u"1"), WriteError::None);
  QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_EQ(WriteFileValue(path(), u"main", u"top", u"2"), WriteError::NotPermitted);
  EXPECT_EQ(ReadFileValue(path(), u"main", u"top"), QStringLiteral("1"));
}

TEST_F(IniFileTest, SeveralValuesOfASectionInOneWrite) {
  ASSERT_EQ(WriteFileValue(path(), u"Notelist", u"1", u"a"), WriteError::None);
  EXPECT_EQ(WriteFileValues(path(), u"notelist", {{"2", "a"}, {"1", "b"}, {"1", "c"}}),
            WriteError::None);
  EXPECT_EQ(ReadFileValue(path(), u"Notelist", u"1"), QStringLiteral("c"));
  EXPECT_EQ(ReadFileValue(path(), u"Notelist", u"2"), QStringLiteral("a"));
  // Values already stored need no write, so a read-only file is not even tried.
  QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_EQ(WriteFileValues(path(), u"Notelist", {{"1", "c"}, {"2", "a"}}), WriteError::None);
  EXPECT_EQ(WriteFileValues(path(), u"Notelist", {{"2", "a"}, {"1", "d"}}),
            WriteError::NotPermitted);
  EXPECT_EQ(ReadFileValue(path(), u"Notelist", u"1"), QStringLiteral("c"));
}

TEST_F(IniFileTest, MissingFolderIsNotCreated) {
  const QString inMissing = dir_.filePath(QStringLiteral("missing/config.ini"));
  EXPECT_NE(WriteFileValue(inMissing, u"main", u"top", u"2"), WriteError::None);
  EXPECT_FALSE(QFile::exists(inMissing));
}

}  // namespace
}  // namespace quenvox::ini
