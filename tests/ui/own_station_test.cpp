#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "main_window_fixture.h"
#include "stations/own_station_edit.h"
#include "stations/playlist.h"
#include "support/station_lists.h"
#include "widgets/station_editor.h"

namespace quenvox::test {
namespace {

// The stations as a playlist reader gives them back: names and addresses.
using Entries = QList<std::pair<QString, QStringList>>;
Entries EntriesOf(const QList<PlaylistStation>& stations) {
  Entries entries;
  for (const PlaylistStation& s : stations) entries.append({s.name, s.addresses});
  return entries;
}

// Own stations by hand through the station list window's pop-up menus, on the real program with
// its files in a temporary program directory; the editor and the file dialog are scripted.
class OwnStationTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteGbkFile(path(QStringLiteral("data/radio.ini")), kRadioList);
    WriteGbkFile(path(QStringLiteral("data/tv.ini")), kTvList);
  }
  void StartShown() {
    Start();
    window().show();
  }
  // Starts with this own radio stations file.
  void StartShownWith(const QString& ownRadio) {
    WriteGbkFile(path(QStringLiteral("data/myradio.ini")), ownRadio);
    StartShown();
  }
  QListWidget& categories() { return control<QListWidget>(QStringLiteral("列表框电台")); }
  QListWidget& stations() { return control<QListWidget>(QStringLiteral("列表框电台项目")); }
  // The file's bytes; empty when it is missing.
  QByteArray File(const char* name) {
    QFile file(path(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QByteArray Gbk(const QString& text) {
    return EncodeGbk(QString(text).replace(u'\n', QStringLiteral("\r\n")));
  }
  // The pop-up menu of a list at a row (-1: below the rows), as a right click opens it.
  QMenu& PopUp(QListWidget& list, int row, const QString& menuName) {
    const QPoint at = row >= 0 ? list.visualItemRect(list.item(row)).center()
                               : QPoint(5, list.viewport()->height() - 5);
    Q_EMIT list.customContextMenuRequested(at);
    QMenu* shown = nullptr;
    for (QMenu* menu : lists().findChildren<QMenu*>(menuName)) {
      if (menu->isVisible()) shown = menu;
    }
    if (!shown) throw std::runtime_error("no menu shown");
    return *shown;
  }
  // Chooses the item of the station menu at the row of the radio stations.
  void ChooseForStation(int row, const QString& caption) {
    QMenu& menu = PopUp(stations(), row, QStringLiteral("电台菜单"));
    MenuItem(menu, caption).trigger();
    menu.close();
  }
  void ChooseForCategory(int row, const QString& caption) {
    QMenu& menu = PopUp(categories(), row, QStringLiteral("分类菜单"));
    MenuItem(menu, caption).trigger();
    menu.close();
  }
};

TEST_F(OwnStationTest, AddedStationsAreStoredAndShown) {
  StartShown();
  categories().setCurrentRow(2);  // a category of the station list: a new own category
  prompts_.stations = {{"我的台", " http://my/1 ", "我的电台", ListPage::Radio}};
  ChooseForStation(-1, QStringLiteral("添加电台..."));
  const PromptRecord& asked = prompts_.records.back();
  EXPECT_EQ(asked.kind, PromptRecord::Station);
  EXPECT_EQ(asked.station.category, QStringLiteral("我的电台"));
  EXPECT_EQ(asked.station.page, ListPage::Radio);
  EXPECT_EQ(asked.categories, QStringList{"收藏"});
  EXPECT_EQ(File("data/myradio.ini"), Gbk("[我的电台]\n我的台=http://my/1\n"));
  EXPECT_EQ(Items(categories()),
            (QStringList{"收藏", "最近收听", "我的电台", "新闻", "音乐", "空"}));

  // Into the own category selected, and onto the other page.
  categories().setCurrentRow(2);
  EXPECT_EQ(Items(stations()), QStringList{"我的台"});
  prompts_.stations = {{"第二", "https://my/2", "我的电台", ListPage::Radio},
                       {"电视台", "rtsp://tv/1", "电视", ListPage::Tv}};
  ChooseForStation(0, QStringLiteral("添加电台..."));
  EXPECT_EQ(prompts_.records.back().station.category, QStringLiteral("我的电台"));
  EXPECT_EQ(prompts_.records.back().categories, (QStringList{"收藏", "我的电台"}));
  ChooseForStation(-1, QStringLiteral("添加电台..."));
  EXPECT_EQ(Items(stations()), (QStringList{"我的台", "第二"}));
  EXPECT_EQ(File("data/myradio.ini"), Gbk("[我的电台]\n我的台=http://my/1\n第二=https://my/2\n"));
  EXPECT_EQ(File("data/mytv.ini"), Gbk("[电视]\n电视台=rtsp://tv/1\n"));
  EXPECT_TRUE(
      Items(control<QListWidget>(QStringLiteral("列表框电视"))).contains(QStringLiteral("电视")));
}

// What the program would not open from a station list is refused: nothing is stored, and the
// editor asks again with what was entered.
TEST_F(OwnStationTest, RefusedEntriesAreNotStored) {
  StartShown();
  const StationDraft cases[] = {
      {"本地文件", "/etc/passwd", "我的电台", ListPage::Radio},
      {"文件地址", "file:///etc/passwd", "我的电台", ListPage::Radio},
      {"生成", "lavfi://sine", "我的电台", ListPage::Radio},
      {"空地址", "", "我的电台", ListPage::Radio},
      {"无主机", "http://", "我的电台", ListPage::Radio},
      {"  ", "http://ok/1", "我的电台", ListPage::Radio},
      {"无分类", "http://ok/1", "[]", ListPage::Radio},
  };
  for (const StationDraft& entered : cases) {
    prompts_.records.clear();
    prompts_.stations = {entered};
    ChooseForStation(-1, QStringLiteral("添加电台..."));
    ASSERT_EQ(prompts_.records.size(), 3u) << entered.name.toStdString();
    EXPECT_EQ(prompts_.records[1].kind, PromptRecord::Message);
    EXPECT_EQ(prompts_.records[1].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts_.records[2].station.address, entered.address);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("data/myradio.ini"))))
        << entered.name.toStdString();
  }
  EXPECT_EQ(Items(categories()), (QStringList{"收藏", "最近收听", "新闻", "音乐", "空"}));
}

TEST_F(OwnStationTest, EditingRenamesAndReaddressesInPlace) {
  StartShownWith(QStringLiteral("[我的电台]\nA=http://a/1\nA=http://a/2\nB=http://b/1\n"));
  categories().setCurrentRow(2);
  prompts_.stations = {{"A2", "http://a/9", "我的电台", ListPage::Radio}};
  ChooseForStation(0, QStringLiteral("编辑电台..."));
  const StationDraft& initial = prompts_.records.back().station;
  EXPECT_EQ(initial.name, QStringLiteral("A"));
  EXPECT_EQ(initial.address, QStringLiteral("http://a/1"));
  EXPECT_EQ(File("data/myradio.ini"),
            Gbk("[我的电台]\nA2=http://a/9\nA2=http://a/2\nB=http://b/1\n"));
  EXPECT_EQ(Items(stations()), (QStringList{"A2", "B"}));

  // A bad address leaves the station as it was.
  prompts_.stations = {{"A3", "ftp://a/1", "我的电台", ListPage::Radio}};
  ChooseForStation(0, QStringLiteral("编辑电台..."));
  EXPECT_EQ(File("data/myradio.ini"),
            Gbk("[我的电台]\nA2=http://a/9\nA2=http://a/2\nB=http://b/1\n"));

  // Onto the other page: it leaves this page's file.
  prompts_.stations = {{"B", "http://b/1", "影视", ListPage::Tv}};
  ChooseForStation(1, QStringLiteral("编辑电台..."));
  EXPECT_EQ(File("data/myradio.ini"), Gbk("[我的电台]\nA2=http://a/9\nA2=http://a/2\n"));
  EXPECT_EQ(File("data/mytv.ini"), Gbk("[影视]\nB=http://b/1\n"));
  EXPECT_EQ(Items(stations()), QStringList{"A2"});
}

TEST_F(OwnStationTest, RemovalAsksFirst) {
  StartShownWith(QStringLiteral("[收藏]\nA=http://a/1\nB=http://b/1\n"));
  ASSERT_EQ(categories().currentRow(), 0);
  prompts_.answers = {PromptAnswer::No};
  ChooseForStation(1, QStringLiteral("删除电台"));
  EXPECT_EQ(prompts_.records.back().buttons, PromptButtons::YesNo);
  EXPECT_EQ(Items(stations()), (QStringList{"A", "B"}));
  prompts_.answers = {PromptAnswer::Yes};
  ChooseForStation(1, QStringLiteral("删除电台"));
  EXPECT_EQ(File("data/myradio.ini"), Gbk("[收藏]\nA=http://a/1\n"));
  EXPECT_EQ(Items(stations()), QStringList{"A"});
}

TEST_F(OwnStationTest, StationsMoveToOwnCategories) {
  StartShownWith(QStringLiteral("[我的电台]\nA=http://a/1\nB=http://b/1\n[其他]\n"));
  categories().setCurrentRow(2);
  ASSERT_EQ(categories().currentItem()->text(), QStringLiteral("我的电台"));
  QMenu& menu = PopUp(stations(), 0, QStringLiteral("电台菜单"));
  QStringList targets;
  for (QAction* a : MenuItem(menu, QStringLiteral("移到分类")).menu()->actions()) {
    targets << a->text();
  }
  EXPECT_EQ(targets, (QStringList{"收藏", "其他", "新分类..."}));
  MenuItem(menu, QStringLiteral("其他")).trigger();
  menu.close();
  EXPECT_EQ(File("data/myradio.ini"), Gbk("[我的电台]\nB=http://b/1\n[其他]\nA=http://a/1\n"));

  prompts_.lines = {QStringLiteral("新的")};
  ChooseForStation(0, QStringLiteral("新分类..."));
  EXPECT_EQ(File("data/myradio.ini"),
            Gbk("[我的电台]\n[其他]\nA=http://a/1\n[新的]\nB=http://b/1\n"));
  EXPECT_EQ(Items(categories()).mid(0, 5),
            (QStringList{"收藏", "最近收听", "我的电台", "其他", "新的"}));
}

// A station of the station list can be added to, not changed.
TEST_F(OwnStationTest, ShippedStationsHaveNoOwnStationItems) {
  StartShown();
  categories().setCurrentRow(2);
  QMenu& menu = PopUp(stations(), 0, QStringLiteral("电台菜单"));
  QStringList captions;
  for (QAction* a : menu.actions()) captions << a->text();
  EXPECT_TRUE(captions.contains(QStringLiteral("添加电台...")));
  EXPECT_FALSE(captions.contains(QStringLiteral("编辑电台...")));
  EXPECT_FALSE(captions.contains(QStringLiteral("删除电台")));
  menu.close();
}

// An export read back by the playlist reader gives the category's stations: a category of the
// station list (names whose GBK bytes hold "[" and "]") and the favourites (a station with two
// addresses), in each format.
TEST_F(OwnStationTest, ExportsReadBackAsTheSameStations) {
  StartShownWith(
      QStringLiteral("[收藏]\n双地址=http://f/1\n双地址=http://f/2\nÄ & <b>=http://f/3\n"));
  const Entries favourites = {{"双地址", {"http://f/1", "http://f/2"}},
                              {"Ä & <b>", {"http://f/3"}}};
  const Entries news = {
      {"中国之声", {"http://r/1"}}, {"经济之声", {"http://r/2"}}, {"乕乚台", {"http://r/3"}}};
  for (const char* extension : {"m3u8", "pls", "xspf"}) {
    for (const auto& [row, expected] : {std::pair{0, favourites}, std::pair{2, news}}) {
      const QString target = path(QStringLiteral("out%1.%2").arg(row).arg(extension));
      prompts_.files = {target};
      ChooseForCategory(row, QStringLiteral("导出..."));
      EXPECT_EQ(prompts_.records.back().kind, PromptRecord::SaveFile);
      EXPECT_EQ(
          prompts_.records.back().filter,
          QStringLiteral("M3U8 播放列表 (*.m3u8);;PLS 播放列表 (*.pls);;XSPF 播放列表 (*.xspf)"));
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << target.toStdString();
      const PlaylistReading reading = ReadPlaylist(file.readAll(), dir_.path());
      EXPECT_EQ(EntriesOf(reading.stations), expected) << target.toStdString();
      EXPECT_TRUE(reading.skipped.isEmpty());
    }
  }
  EXPECT_EQ(ExportFormatOf(QStringLiteral("a.XSPF")), PlaylistWriteFormat::Xspf);
  // The files of the lists stay as they were; a cancelled dialog writes nothing.
  prompts_.files.clear();
  ChooseForCategory(3, QStringLiteral("导出..."));
  EXPECT_EQ(QDir(dir_.path()).entryList(QStringList{"out*"}).size(), 6);
}

// The editor the scripted prompts stand in for: it starts as asked and gives back what is entered,
// a category typed in included.
TEST(StationEditorTest, GivesBackWhatIsEntered) {
  StationEditor editor(QStringLiteral("编辑电台"), {"A", "http://a/1", "其他", ListPage::Tv},
                       {"收藏", "其他"});
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("编辑电台"));
  EXPECT_EQ(Control<QComboBox>(editor, QStringLiteral("组合框_分类")).count(), 2);
  StationDraft draft = editor.draft();
  EXPECT_EQ((std::tuple{draft.name, draft.address, draft.category, draft.page}),
            (std::tuple{QString("A"), QString("http://a/1"), QString("其他"), ListPage::Tv}));
  Control<QLineEdit>(editor, QStringLiteral("编辑框_名称")).setText(QStringLiteral("B"));
  Control<QComboBox>(editor, QStringLiteral("组合框_分类")).setEditText(QStringLiteral("新的"));
  Control<QComboBox>(editor, QStringLiteral("组合框_页面")).setCurrentIndex(0);
  draft = editor.draft();
  EXPECT_EQ((std::tuple{draft.name, draft.category, draft.page}),
            (std::tuple{QString("B"), QString("新的"), ListPage::Radio}));
}

}  // namespace
}  // namespace quenvox::test
