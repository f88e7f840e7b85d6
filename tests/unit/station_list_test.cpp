#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include "core/app_paths.h"
#include "core/text.h"
#include "platform/protected_file.h"
#include "stations/station_list.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

// Two categories; the blank after "B =" belongs to the URL.
const QByteArray kMusicAndNews = "[Music]\r\nA=u1\r\nB = u2\r\n[News]\r\nC=u3\r\n";
const QByteArray kUtf8Bom = "\xEF\xBB\xBF";
const QString kPassword = QString::fromUtf16(kListPassword);

// In GBK, 乕 is 81 5B, 乚 is 81 5D and 乗 is 81 5C: their trail bytes spell "[", "]" and "\".
// 丄 (81 41) and 乤 (81 61) differ only in a trail byte that spells "A" or "a".
QByteArray Gbk(const char16_t* text) {
  return EncodeGbk(QStringView(text));
}

class StationListTest : public ::testing::Test {
 protected:
  QString write(const QByteArray& bytes, const QString& name = QStringLiteral("list.ini")) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir_;
};

// The same temporary directory serves the file facility's own tests.
using ProtectedFileTest = StationListTest;

// A file's contents and the names (or lines) read from it.
struct TextCase {
  const char* name;
  QByteArray file;
  QStringList expected;
};

TEST_F(StationListTest, ListsCategoryNames) {
  const TextCase cases[] = {
      {"file order", kMusicAndNews, {"Music", "News"}},
      {"brackets removed, then trimmed", "[ Pop [HK] ]\n", {"Pop HK"}},
      {"blanks around the line", "  [Jazz]\t\n", {"Jazz"}},
      {"case kept", "[JAZZ]\n", {"JAZZ"}},
      {"empty brackets", "[]\n", {""}},
      {"repeated category listed again", "[Music]\nA=1\n[Music]\n", {"Music", "Music"}},
      {"= inside brackets", "[a=b]\n", {"a=b"}},
      {"not category lines", "[\n]\n[a\nb]\nx=[y]\n;[c]\n", {}},
      {"ideographic space and VT are not blanks", "\xA1\xA1[a]\n\v[b]\n", {}},
      {"GBK trail bytes", Gbk(u"[乕乚乗]\r\n[乚\r\n[乕\r\n[电台]\r\n"), {"乕乚乗", "电台"}},
      {"mixed line ends", "[a]\r[b]\n[c]\r\n[d]\n\r[e]", {"a", "b", "c", "d", "e"}},
      {"UTF-8 with byte-order mark",
       kUtf8Bom + QStringLiteral("[音乐]\n[新闻]").toUtf8(),
       {"音乐", "新闻"}},
      {"byte-order mark only", kUtf8Bom, {}},
      {"empty file", "", {}},
  };
  for (const TextCase& c : cases) {
    const NameList list = ListSections(write(c.file), kPassword);
    EXPECT_TRUE(list.ok) << c.name;
    EXPECT_EQ(list.names, c.expected) << c.name;
  }
}

struct KeysCase {
  const char* name;
  QByteArray file;
  QString section;
  QStringList expected;
};

TEST_F(StationListTest, ListsStationsOfTheFirstMatchingCategory) {
  const KeysCase cases[] = {
      {"ASCII letters in any case", kMusicAndNews, "music", {"A", "B"}},
      {"last category", kMusicAndNews, "NEWS", {"C"}},
      {"listed name kept", "[JAZZ]\nx=1\n", "Jazz", {"x"}},
      {"raw line must match", "[ Pop [HK] ]\nx=1\n", "Pop HK", {}},
      {"no trimming", "  [Jazz]\nx=1\n", "Jazz", {}},
      {"missing category", kMusicAndNews, "Sport", {}},
      {"first of two categories", "[Music]\nA=1\n[Music]\nB=2\n", "Music", {"A"}},
      {"repeated station listed again", "[a]\nx=1\nx=2\n", "a", {"x", "x"}},
      {"name before the first =", "[a]\nRadio1=u1?id=5\n \t=u1\n", "a", {"Radio1", ""}},
      {"no comments", "[a]\n;x=y\n", "a", {";x"}},
      {"lines without = skipped", "[a]\nbare\n\n x = 1\n", "a", {"x"}},
      {"lines above the first category", "x=0\n[a]\ny=1\n", "a", {"y"}},
      {"ends at any category line", "[a]\nx=1\n  [b]  \ny=2\n", "a", {"x"}},
      {"lone brackets do not end it", "[a]\nx=1\n[\n[b\ny=2\n", "a", {"x", "y"}},
      {"= inside brackets", "[a=b]\nx=1\n", "a=b", {"x"}},
      {"only ASCII letters in any case", Gbk(u"[Σx]\nx=1\n"), "σX", {}},
      {"GBK trail bytes are not letters", Gbk(u"[丄]\r\nx=1\r\n[乤]\r\ny=2\r\n"), "乤", {"y"}},
      {"GBK trail bytes are not brackets",
       Gbk(u"[乕乚]\r\n乗=1\r\n[乚\r\n乚乗 = 2\r\n[b]\r\n"),
       "乕乚",
       {"乗", "乚乗"}},
      {"CR line ends", "[a]\rx=1\ry=2", "a", {"x", "y"}},
  };
  for (const KeysCase& c : cases) {
    const QString path = write(c.file);
    const NameList list = ListKeys(path, kPassword, c.section);
    EXPECT_TRUE(list.ok) << c.name;
    EXPECT_EQ(list.names, c.expected) << c.name;
    // Read in one pass with every category of the file, in reverse order, and a missing one.
    QStringList sections = ListSections(path, kPassword).names;
    std::reverse(sections.begin(), sections.end());
    sections << c.section << QStringLiteral("missing");
    const QList<QStringList> all = ListKeysOfSections(path, kPassword, sections);
    ASSERT_EQ(all.size(), sections.size()) << c.name;
    for (qsizetype i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(all[i], ListKeys(path, kPassword, sections[i]).names) << c.name << " " << i;
    }
  }
  EXPECT_EQ(ListKeysOfSections(dir_.filePath(QStringLiteral("none.ini")), kPassword, {"a", "b"}),
            (QList<QStringList>{{}, {}}));
}

struct LookupCase {
  const char* name;
  QByteArray file;
  QString section, key, expected;
};

TEST_F(StationListTest, LooksUpTheUrlOfTheFirstMatchingStation) {
  const QString none = QStringLiteral("none");
  const LookupCase cases[] = {
      {"blanks around the URL are not part of it", kMusicAndNews, "Music", "B", "u2"},
      {"category in any case", kMusicAndNews, "mUSIC", "A", "u1"},
      {"station of another category", kMusicAndNews, "Music", "C", none},
      {"station name case matters", "[a]\nABC=u1\n", "a", "abc", none},
      {"missing category", kMusicAndNews, "Sport", "A", none},
      {"URL is everything after the first =", "[a]\nRadio1=u1?id=5\n", "a", "Radio1", "u1?id=5"},
      {"name and URL trimmed", "[a]\n\t x \t= v = w \t\n", "a", "x", "v = w"},
      {"empty URL found", "[a]\nx=\n", "a", "x", ""},
      {"empty name", "[a]\n=u1\n", "a", "", "u1"},
      {"line without =", "[a]\nx\n", "a", "x", none},
      {"first of two stations", "[a]\nx=1\nx=2\n", "a", "x", "1"},
      {"second category of the same name", "[a]\ny=1\n[a]\nx=2\n", "a", "x", none},
      {"stops at the next category", "[a]\n[b]\nx=1\n", "a", "x", none},
      {"above the first category", "x=0\n[a]\n", "a", "x", none},
      {"GBK names and URL", Gbk(u"[电台乕]\r\n乚乗=http://x/乕\r\n"), "电台乕", "乚乗",
       "http://x/乕"},
      {"GBK trail byte ends no category", Gbk(u"[a]\r\n[乚\r\n乗=u\r\n"), "a", "乗", "u"},
      {"UTF-8 with byte-order mark", kUtf8Bom + QStringLiteral("[音乐]\nA=u1").toUtf8(), "音乐",
       "A", "u1"},
      {"no line end in the URL", "[a]\r\nx=1\r\ny=2\r\n", "a", "x", "1"},
      {"CR line ends", "[a]\rx=1\ry=2\r", "a", "y", "2"},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(LookupValue(write(c.file), kPassword, c.section, c.key, none), c.expected) << c.name;
  }
  EXPECT_EQ(LookupValue(write(kMusicAndNews), {}, "Music", "C"), QString());
}

TEST_F(StationListTest, FileThatCannotBeOpenedGivesNothing) {
  const QString missing = dir_.filePath(QStringLiteral("missing.ini"));
  const QString directory = dir_.filePath(QStringLiteral("folder.ini"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
  QByteArray huge = "[a]\nx=1\n";
  huge.resize(16 * 1024 * 1024 + 1, 'y');
  const QString tooLarge = write(huge, QStringLiteral("large.ini"));
  for (const QString& path : {missing, directory, tooLarge}) {
    const NameList sections = ListSections(path);
    EXPECT_FALSE(sections.ok) << path.toStdString();
    EXPECT_TRUE(sections.names.isEmpty()) << path.toStdString();
    const NameList keys = ListKeys(path, {}, QStringLiteral("a"));
    EXPECT_FALSE(keys.ok) << path.toStdString();
    EXPECT_TRUE(keys.names.isEmpty()) << path.toStdString();
    // Not the default: the caller sees the empty URL.
    EXPECT_EQ(
        LookupValue(path, {}, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("none")),
        QString())
        << path.toStdString();
  }
}

TEST_F(StationListTest, BinaryFileIsReadAsText) {
  QByteArray file;
  for (int b = 0; b < 256; ++b) file += static_cast<char>(b);
  file += QByteArray("\n[a]\nk=v\0w\n", 11);
  const QString path = write(file);
  EXPECT_EQ(ListSections(path).names, QStringList{"a"});
  EXPECT_EQ(ListKeys(path, {}, QStringLiteral("a")).names, QStringList{"k"});
  EXPECT_EQ(LookupValue(path, {}, QStringLiteral("a"), QStringLiteral("k")),
            QString::fromUtf16(u"v\0w", 3));
}

TEST_F(StationListTest, LinesOf100Kilobytes) {
  const QString name(50000, u'乕');  // 100,000 GBK bytes, each pair ending in "["
  const QString url = QStringLiteral("http://x/?q=") + QString(100000, u'a');
  const QString path = write(EncodeGbk(u'[' + name + QStringLiteral("]\r\nk=") + url));
  EXPECT_EQ(ListSections(path).names, QStringList{name});
  EXPECT_EQ(ListKeys(path, {}, name).names, QStringList{"k"});
  EXPECT_EQ(LookupValue(path, {}, name, QStringLiteral("k")), url);
}

TEST_F(StationListTest, LongListIsReadToItsLastLine) {
  // Some 50 KB with all three line ends: more than the reader decodes at a time.
  const QString lineEnds[] = {"\r\n", "\n", "\r"};
  QString text;
  QStringList categories;
  QStringList stations;
  for (int c = 0; c < 20; ++c) {
    categories.append(QStringLiteral("分类乕%1").arg(c));
    text += u'[' + categories.last() + u']' + lineEnds[c % 3];
    stations.clear();
    for (int s = 0; s < 100; ++s) {
      stations.append(QStringLiteral("电台乚%1").arg(s));
      text += stations.last() + QStringLiteral("=http://x/乗%1").arg(s) + lineEnds[(c + s) % 3];
    }
  }
  const QString path = write(EncodeGbk(text));
  EXPECT_EQ(ListSections(path).names, categories);
  EXPECT_EQ(ListKeys(path, {}, categories.last()).names, stations);
  EXPECT_EQ(LookupValue(path, {}, categories.last(), stations.last()),
            QStringLiteral("http://x/乗99"));
}

TEST_F(StationListTest, BareFileNameIsInTheProgramDirectory) {
  write("[Here]\n", QStringLiteral("radio.ini"));
  BuildAppPaths(dir_.path());
  const NameList list = ListSections(QStringLiteral("radio.ini"));
  ClearAppPaths();
  EXPECT_TRUE(list.ok);
  EXPECT_EQ(list.names, QStringList{"Here"});
}

// The next line, decoded.
QString ReadLine(ProtectedFile& file) {
  return file.text().decode(file.readLineSpan());
}

// Every line left in the file, decoded.
QStringList ReadLines(ProtectedFile& file) {
  QStringList lines;
  while (!file.atEnd()) lines.append(ReadLine(file));
  return lines;
}

TEST_F(ProtectedFileTest, SplitsLinesAtEveryLineEnd) {
  const TextCase cases[] = {
      {"empty file", "", {}},
      {"no final line end", "a\r\nb", {"a", "b"}},
      {"final line end", "a\n", {"a"}},
      {"lone line end", "\r\n", {""}},
      {"empty lines kept", "a\n\nb\r\rc\r\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
      {"LF then CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"UTF-8 byte-order mark dropped",
       kUtf8Bom + QStringLiteral("中\r\n文").toUtf8(),
       {"中", "文"}},
      {"GBK decoded", Gbk(u"中\n文"), {"中", "文"}},
  };
  for (const TextCase& c : cases) {
    ProtectedFile file;
    ASSERT_TRUE(file.open(write(c.file), kPassword)) << c.name;
    EXPECT_EQ(ReadLines(file), c.expected) << c.name;
  }
}

TEST_F(ProtectedFileTest, LongFilesKeepEveryLine) {
  // CR LF pairs on every other byte: in one of the two files, any fixed-size part of the file
  // that ends inside the pair would add an empty line.
  for (const QByteArray& first : {QByteArray(), QByteArray("x")}) {
    ProtectedFile file;
    ASSERT_TRUE(file.open(write(first + QByteArray("\r\n").repeated(20000)), {}));
    qsizetype lines = 0;
    for (; !file.atEnd(); ++lines) file.readLineSpan();
    EXPECT_EQ(lines, 20000) << first.size();
  }
  QByteArray utf8 = kUtf8Bom;
  QStringList expected;
  for (int i = 0; i < 5000; ++i) {
    expected.append(QStringLiteral("中文行 %1").arg(i));
    utf8 += expected.last().toUtf8() + '\n';
  }
  ProtectedFile file;
  ASSERT_TRUE(file.open(write(utf8), {}));
  EXPECT_EQ(ReadLines(file), expected);
}

TEST_F(ProtectedFileTest, OpenAndClose) {
  const QByteArray largest(16 * 1024 * 1024, 'a');
  ProtectedFile file;
  ASSERT_TRUE(file.open(write(largest, QStringLiteral("largest.ini")), {}));
  EXPECT_EQ(ReadLine(file).size(), largest.size());
  EXPECT_TRUE(file.atEnd());

  ASSERT_TRUE(file.open(write("a\nb\n"), {}));
  EXPECT_EQ(ReadLine(file), QStringLiteral("a"));
  // Opening again starts from the first line.
  ASSERT_TRUE(file.open(write("c\n", QStringLiteral("other.ini")), {}));
  EXPECT_EQ(ReadLine(file), QStringLiteral("c"));
  EXPECT_TRUE(file.atEnd());

  ASSERT_TRUE(file.open(write("a\nb\n"), {}));
  file.close();
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(ReadLine(file), QString());

  // A failed open leaves the file closed.
  ASSERT_TRUE(file.open(write("a\nb\n"), {}));
  EXPECT_FALSE(file.open(dir_.path(), {}));
  EXPECT_TRUE(file.atEnd());
}

}  // namespace
}  // namespace quenvox
