#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "main_window_fixture.h"
#include "shell/tray.h"

namespace quenvox::test {
namespace {

class SettingsWindowTest : public MainWindowTest {
 protected:
  void TearDown() override {
    qApp->setStyleSheet(QString());
    MainWindowTest::TearDown();
  }
  SettingsWindow& Open() {
    MenuItem(window(), QStringLiteral("&P.设置")).trigger();
    SettingsWindow* settings = program().settingsWindow();
    if (!settings) throw std::runtime_error("the settings window did not open");
    return *settings;
  }
  // A control of the settings window by its design name.
  template <typename T = QWidget>
  T& field(const QString& name) {
    return Control<T>(*program().settingsWindow(), name);
  }
  template <typename T = QWidget>
  T& field(const char16_t* name) {
    return field<T>(QString::fromUtf16(name));
  }
  QCheckBox& box(const char16_t* name) { return field<QCheckBox>(name); }
  QLineEdit& edit(const char16_t* name) { return field<QLineEdit>(name); }
  QRadioButton& radio(const char16_t* name) { return field<QRadioButton>(name); }
  ColorPicker& picker(int n) { return field<ColorPicker>(QStringLiteral("颜色选择器%1").arg(n)); }
  bool applyEnabled() { return field<QPushButton>(u"应用按钮").isEnabled(); }
  void Press(const char16_t* button) { field<QPushButton>(button).click(); }
  void WriteSkin(const QString& name, const QByteArray& sheet) {
    QFile f(path(QStringLiteral("skin/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sheet);
  }
  QByteArray ReadConfigBytes() {
    QFile f(path(QStringLiteral("config.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SettingsWindowTest, ShowsWhatConfigIniHolds) {
  WriteSkin(QStringLiteral("red.she"), "");
  WriteSkin(QStringLiteral("blue.she"), "");
  WriteSkin(QStringLiteral(".she"), "");
  // The defaults are what an empty config.ini shows.
  struct Case {
    const char* name;
    QString config{};  // empty: no config.ini
    bool snap = true, snapEnabled = true;
    QString magn{};
    bool trim = false, trimEnabled = false;
    QString mem{};
    bool tray = false, hideSelected = true, exitSelected = false;
    bool singleClick = false, sort = false, loop = false;
    int skin = -1;  // no skin stored: none chosen
    qint64 listBg = 16777215;
    bool notify = true;
  };
  const Case cases[] = {
      {.name = "missing file"},
      {.name = "snapping off keeps its distance",
       .config = "[main]\nmagnetism=1\nmagn=15",
       .snap = false,
       .snapEnabled = false,
       .magn = "15"},
      {.name = "trimming off keeps its interval",
       .config = "[main]\nmemory=0\nmem=5000\nico=1",
       .mem = "5000",
       .tray = true},
      {.name = "everything on",
       .config = "[main]\nmemory=3000\nmem=3000\nhide=1\nplayer=1\nlist=1\nCycle=1\nSkin=0\n"
                 "DefaultSkin=/skin/red.she",
       .trim = true,
       .trimEnabled = true,
       .mem = "3000",
       .hideSelected = false,
       .exitSelected = true,
       .singleClick = true,
       .sort = true,
       .loop = true,
       .skin = 1},
      {.name = "hide 2 selects neither; a skin file that is gone selects none",
       .config = "[main]\nhide=2\nSkin=1\nDefaultSkin=/skin/gone.she",
       .hideSelected = false},
      {.name = "colour as a real number", .config = "[ListColor]\nListBg=16777215.9"},
      {.name = "colour as text", .config = "[ListColor]\nListBg=blue", .listBg = 0},
      {.name = "no title notifications", .config = "[main]\nnotify=0", .notify = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(c.config);
    SettingsWindow& settings = Open();
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Quenvox设置窗口"));
    EXPECT_EQ(box(u"像素选择框").isChecked(), c.snap);
    EXPECT_EQ(edit(u"像素编辑框").isEnabled(), c.snapEnabled);
    EXPECT_EQ(edit(u"像素编辑框").text(), c.magn);
    EXPECT_EQ(box(u"优化内存选择框").isChecked(), c.trim);
    EXPECT_EQ(edit(u"优化内存编辑框").isEnabled(), c.trimEnabled);
    EXPECT_EQ(edit(u"优化内存编辑框").text(), c.mem);
    EXPECT_EQ(box(u"托盘选择框").isChecked(), c.tray);
    EXPECT_EQ(radio(u"面板隐藏单选框").isChecked(), c.hideSelected);
    EXPECT_EQ(radio(u"面板退出单选框").isChecked(), c.exitSelected);
    EXPECT_EQ(box(u"单击播放_选择框").isChecked(), c.singleClick);
    EXPECT_EQ(box(u"排序_选择框").isChecked(), c.sort);
    EXPECT_EQ(box(u"循环_选择框").isChecked(), c.loop);
    EXPECT_EQ(box(u"通知_选择框").isChecked(), c.notify);
    auto& skins = field<QComboBox>(u"皮肤组合框");
    ASSERT_EQ(skins.count(), 2);
    EXPECT_EQ(skins.itemText(0), QStringLiteral("blue.she"));
    EXPECT_EQ(skins.itemText(1), QStringLiteral("red.she"));
    EXPECT_EQ(skins.currentIndex(), c.skin);
    EXPECT_EQ(picker(1).value(), 0);
    EXPECT_EQ(picker(2).value(), c.listBg);
    EXPECT_FALSE(applyEnabled());
    Stop();
  }
}

TEST_F(SettingsWindowTest, DefaultsChangeTheirControlsOnlyAndWriteNothing) {
  WriteConfig(QStringLiteral("[main]\nmagnetism=1\nmemory=0\nmem=5\nhide=1\nplayer=1\nCycle=1"));
  Start();
  Open();
  const QByteArray before = ReadConfigBytes();
  Press(u"默认按钮");
  for (const char16_t* name : {u"托盘选择框", u"优化内存选择框", u"像素选择框"}) {
    EXPECT_TRUE(box(name).isChecked());
  }
  EXPECT_EQ(edit(u"优化内存编辑框").text(), QStringLiteral("3000"));
  EXPECT_EQ(edit(u"像素编辑框").text(), QStringLiteral("10"));
  EXPECT_TRUE(edit(u"优化内存编辑框").isEnabled());
  EXPECT_TRUE(edit(u"像素编辑框").isEnabled());
  const qint64 colours[] = {0, 16777215, 0, 16777215};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(picker(n).value(), colours[n - 1]);
  EXPECT_TRUE(radio(u"面板退出单选框").isChecked());
  EXPECT_TRUE(box(u"单击播放_选择框").isChecked());
  EXPECT_TRUE(box(u"循环_选择框").isChecked());
  EXPECT_FALSE(box(u"排序_选择框").isChecked());
  EXPECT_TRUE(applyEnabled());
  EXPECT_EQ(ReadConfigBytes(), before);
}

TEST_F(SettingsWindowTest, EditsEnableApplyAndTheEditBoxesFollowTheirBoxes) {
  WriteConfig(QStringLiteral("[main]\nmemory=0\nmem=5000"));
  Start();
  Open();
  QTest::mouseClick(&box(u"优化内存选择框"), Qt::LeftButton);
  EXPECT_TRUE(edit(u"优化内存编辑框").isEnabled());
  EXPECT_TRUE(applyEnabled());
  QTest::mouseClick(&box(u"优化内存选择框"), Qt::LeftButton);
  EXPECT_FALSE(edit(u"优化内存编辑框").isEnabled());
  // The edit boxes take digits only.
  QTest::mouseClick(&box(u"优化内存选择框"), Qt::LeftButton);
  edit(u"优化内存编辑框").clear();
  QTest::keyClicks(&edit(u"优化内存编辑框"), QStringLiteral("12ab3"));
  EXPECT_EQ(edit(u"优化内存编辑框").text(), QStringLiteral("123"));
}

// Skins are chosen by their files: a skin file added before the stored one in the list does not
// change the choice.
// The width a line edit draws its text in: the style's contents rectangle less the text margins
// and the two pixels QLineEdit keeps either side.
int TextAreaWidth(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  return contents.marginsRemoved(edit.textMargins()).width() - 2 * 2;
}

TEST_F(SettingsWindowTest, EveryNumberTheFieldsTakeShowsWholeBesideTheirLabels) {
  const QFont before = QApplication::font();
  QFont font = before;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
  QApplication::setFont(font);
  QStringList skins;
  const QDir skinDir(QStringLiteral(QUENVOX_SOURCE_DIR "/dist/skin"));
  for (const QString& name : skinDir.entryList({QStringLiteral("*.she")}))
    skins << skinDir.filePath(name);
  ASSERT_GE(skins.size(), 3);
  // The shipped settings: trimming every 60000 ms, snapping at 10 pixels.
  WriteConfig(QStringLiteral("[main]\nmemory=60000\nmem=60000\nmagnetism=10\nmagn=10"));
  Start();
  // A field and the controls to its right on its row; the number of digits it takes.
  struct Row {
    const char16_t* field;
    std::vector<const char16_t*> beside;
    qsizetype digits;
  };
  const Row rows[] = {{u"优化内存编辑框", {u"标签3", u"标签4"}, 9}, {u"像素编辑框", {u"标签2"}, 3}};
  // First with no skin when the window opens, then with each shipped skin applied while it is open.
  for (qsizetype step = 0; step <= skins.size(); ++step) {
    SCOPED_TRACE(step ? skins[step - 1].toStdString() : "no skin");
    if (step == 0) {
      Open().show();
    } else {
      window().ApplySkin(skins[step - 1]);
    }
    QCoreApplication::processEvents();
    for (const Row& row : rows) {
      QLineEdit& number = edit(row.field);
      SCOPED_TRACE(number.objectName().toStdString());
      EXPECT_EQ(QFontInfo(number.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
      const QString shown = number.text();
      // The widest number it takes: each digit typed over and over, as many as it accepts.
      const QFontMetrics metrics = number.fontMetrics();
      int widest = 0;
      for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        number.clear();
        QTest::keyClicks(&number, QString(12, QChar(digit)));
        ASSERT_EQ(number.text().size(), row.digits);
        widest = std::max(widest, metrics.horizontalAdvance(number.text()));
      }
      number.setText(shown);
      // QLineEdit scrolls its text unless the advance, the overhang and the cursor fit.
      const int overhang =
          std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
      EXPECT_GE(TextAreaWidth(number), widest + overhang + 1);
      // Nothing on its row is covered by it.
      int right = number.geometry().right();
      for (const char16_t* name : row.beside) {
        const QWidget& next = field(name);
        EXPECT_GT(next.x(), right) << QString::fromUtf16(name).toStdString();
        right = next.geometry().right();
      }
      EXPECT_LT(right, number.parentWidget()->width());
    }
    // The spinner stays in the gap right of the snapping distance.
    for (const QToolButton* arrow : field(u"分组框1").findChildren<QToolButton*>()) {
      EXPECT_GT(arrow->x(), edit(u"像素编辑框").geometry().right());
    }
  }
  QApplication::setFont(before);
}

TEST_F(SettingsWindowTest, TheStoredSkinIsSelectedByItsFile) {
  WriteSkin(QStringLiteral("blue.she"), "");
  WriteConfig(QStringLiteral("[main]\nDefaultSkin=/skin/blue.she\nSkin=0"));
  WriteSkin(QStringLiteral("aqua.she"), "");  // added since: it comes first in the list
  Start();
  Open();
  EXPECT_EQ(field<QComboBox>(u"皮肤组合框").currentText(), QStringLiteral("blue.she"));
  Press(u"确定按钮");
  EXPECT_EQ(config().ReadText(keys::kDefaultSkin), QStringLiteral("/skin/blue.she"));
}

TEST_F(SettingsWindowTest, ApplyWritesEachOptionAndMakesItTakeEffect) {
  WriteSkin(QStringLiteral("blue.she"), "QLabel { color: #0000fe; }");
  WriteSkin(QStringLiteral("red.she"), "QLabel { color: #fe0000; }");
  WriteConfig(
      QStringLiteral("[main]\nico=1\nhide=0\nmagnetism=15\nmagn=15\nmemory=3000\nmem=3000\n"
                     "DefaultSkin=/skin/blue.she\nSkin=0"));
  WriteGbkFile(path(QStringLiteral("data/radio.ini")),
               QStringLiteral("[b]\nz=http://r/1\na=http://r/2\n[a]\n"));
  Start();
  ASSERT_TRUE(window().tray().shown());
  ASSERT_TRUE(qApp->styleSheet().contains(QStringLiteral("#0000fe")));
  Open();
  QTest::mouseClick(&box(u"托盘选择框"), Qt::LeftButton);       // off while hide is selected
  QTest::mouseClick(&box(u"像素选择框"), Qt::LeftButton);       // off: magn stays
  edit(u"优化内存编辑框").clear();                              // empty: trimming stops
  QTest::mouseClick(&box(u"排序_选择框"), Qt::LeftButton);      // sorted lists
  QTest::mouseClick(&box(u"循环_选择框"), Qt::LeftButton);      // looping
  QTest::mouseClick(&box(u"单击播放_选择框"), Qt::LeftButton);  // single click
  prompts_.colors = {QColor(255, 0, 0), QColor(Qt::white)};
  picker(1).click();
  picker(4).click();
  Press(u"应用按钮");

  const ConfigStore c = config();
  EXPECT_EQ(c.ReadText(keys::kIco), QStringLiteral("0"));
  EXPECT_EQ(c.ReadText(keys::kHide), QStringLiteral("1"));
  EXPECT_TRUE(radio(u"面板退出单选框").isChecked());
  EXPECT_FALSE(window().tray().shown());
  EXPECT_EQ(c.ReadText(keys::kMagnetism), QStringLiteral("1"));
  EXPECT_EQ(c.ReadText(keys::kMagn), QStringLiteral("15"));
  EXPECT_EQ(c.ReadText(keys::kMemory), QString());
  EXPECT_EQ(c.ReadText(keys::kMem), QString());
  EXPECT_FALSE(program().windowRules().trimClock().isActive());
  EXPECT_EQ(c.ReadText(keys::kList), QStringLiteral("1"));
  EXPECT_EQ(control<QListWidget>(QStringLiteral("列表框电台")).item(2)->text(),
            QStringLiteral("a"));  // sorted, after the own categories
  EXPECT_EQ(c.ReadText(keys::kCycle), QStringLiteral("1"));
  EXPECT_EQ(engine().playCount(), 999);
  EXPECT_EQ(c.ReadText(keys::kPlayer), QStringLiteral("1"));
  EXPECT_EQ(c.ReadText(keys::kListFont), QStringLiteral("255"));
  EXPECT_EQ(c.ReadText(keys::kMenuBg), QStringLiteral("16777215"));
  EXPECT_EQ(control<QListWidget>(QStringLiteral("列表框电视")).palette().color(QPalette::Text),
            QColor(255, 0, 0));
  EXPECT_FALSE(applyEnabled());
  // The same skin again changes nothing; another applies at once.
  EXPECT_EQ(c.ReadText(keys::kDefaultSkin), QStringLiteral("/skin/blue.she"));
  QTest::keyClick(&field<QComboBox>(u"皮肤组合框"), Qt::Key_Down);  // the user chooses red
  EXPECT_TRUE(applyEnabled());
  Press(u"应用按钮");
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#fe0000")));
  EXPECT_EQ(c.ReadText(keys::kDefaultSkin), QStringLiteral("/skin/red.she"));
  EXPECT_EQ(c.ReadText(keys::kSkin), QStringLiteral("1"));
  // Looping off reaches the engine as well.
  QTest::mouseClick(&box(u"循环_选择框"), Qt::LeftButton);
  Press(u"确定按钮");
  EXPECT_EQ(engine().playCount(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(program().settingsWindow(), nullptr);
  EXPECT_TRUE(prompts_.records.size() == 2u);  // the two colour dialogs, no message
}

TEST_F(SettingsWindowTest, OkWithNothingEditedWritesEveryKeyAgain) {
  Start();
  Open();
  ASSERT_FALSE(applyEnabled());
  Press(u"确定按钮");
  const ConfigStore c = config();
  const std::pair<ConfigKey, const char*> written[] = {
      {keys::kMagnetism, ""},      {keys::kMagn, ""},      {keys::kIco, "0"},
      {keys::kMemory, "0"},        {keys::kHide, "1"},     {keys::kPlayer, "0"},
      {keys::kList, "0"},          {keys::kCycle, "0"},    {keys::kListFont, "0"},
      {keys::kListBg, "16777215"}, {keys::kMenuFont, "0"}, {keys::kMenuBg, "16777215"},
      {keys::kNotify, "1"}};
  for (const auto& [key, value] : written) {
    EXPECT_EQ(c.ReadText(key), QString::fromUtf8(value))
        << QString::fromUtf16(key.key).toStdString();
  }
  // No skin to choose: the skin stays as it was, and nothing is reported.
  EXPECT_FALSE(ReadConfigBytes().contains("DefaultSkin"));
  EXPECT_FALSE(ReadConfigBytes().contains("Skin="));
  EXPECT_TRUE(prompts_.records.empty());
}

// The stored skin is not one the list offers (a skin of another folder): none is chosen, and OK
// keeps it.
TEST_F(SettingsWindowTest, OkWithNoSkinChosenKeepsTheStoredSkin) {
  QDir(dir_.path()).mkpath(QStringLiteral("other"));
  QFile skin(path(QStringLiteral("other/blue.she")));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write("QLabel { color: #0000fe; }");
  skin.close();
  WriteSkin(QStringLiteral("red.she"), "QLabel { color: #fe0000; }");
  WriteConfig(QStringLiteral("[main]\nDefaultSkin=/other/blue.she\nSkin=0"));
  Start();
  Open();
  ASSERT_EQ(field<QComboBox>(u"皮肤组合框").currentIndex(), -1);
  Press(u"确定按钮");
  EXPECT_EQ(config().ReadText(keys::kDefaultSkin), QStringLiteral("/other/blue.she"));
  Stop();
  Start();  // the next start finds its skin
  EXPECT_TRUE(prompts_.records.empty());
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#0000fe")));
}

TEST_F(SettingsWindowTest, CancelAndTheCloseBoxWriteNothing) {
  WriteConfig(QStringLiteral("[main]\nico=1\nmemory=3000\nmem=3000"));
  Start();
  const QByteArray before = ReadConfigBytes();
  for (const bool closeBox : {false, true}) {
    Open();
    QTest::mouseClick(&box(u"托盘选择框"), Qt::LeftButton);
    Press(u"默认按钮");
    if (closeBox) {
      program().settingsWindow()->close();
    } else {
      Press(u"取消按钮");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program().settingsWindow(), nullptr);
    EXPECT_EQ(ReadConfigBytes(), before);
    EXPECT_TRUE(window().tray().shown());
  }
}

TEST_F(SettingsWindowTest, OpeningAgainBringsTheOpenWindowBackAndFollowsAlwaysOnTop) {
  WriteConfig(QStringLiteral("[main]\nontop=1"));
  Start();
  SettingsWindow& first = Open();
  EXPECT_TRUE(first.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(&Open(), &first);
  EXPECT_TRUE(first.isVisible());
}

TEST_F(SettingsWindowTest, AutostartEntryIsWrittenAndRemoved) {
  QTemporaryDir xdg;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", xdg.path().toLocal8Bit());
  const QString entry = xdg.filePath(QStringLiteral("autostart/quenvox.desktop"));
  Start();
  Open();
  EXPECT_FALSE(box(u"启动选择框").isChecked());
  QTest::mouseClick(&box(u"启动选择框"), Qt::LeftButton);
  Press(u"应用按钮");
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(QCoreApplication::applicationFilePath().toUtf8()));
  Press(u"取消按钮");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Open();
  EXPECT_TRUE(box(u"启动选择框").isChecked());  // the entry Apply writes is the one shown
  QTest::mouseClick(&box(u"启动选择框"), Qt::LeftButton);
  Press(u"应用按钮");
  EXPECT_FALSE(QFile::exists(entry));
  if (saved.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
}

TEST_F(SettingsWindowTest, BadSkinFoldersAndFilesNeitherCrashNorLoseSettings) {
  // The skin folder missing: an empty list.
  QDir(path(QStringLiteral("skin"))).removeRecursively();
  WriteConfig(QStringLiteral("[main]\nSkin=0\nvol=30"));
  Start();
  Open();
  EXPECT_EQ(field<QComboBox>(u"皮肤组合框").count(), 0);
  Press(u"取消按钮");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The chosen skin deleted before Apply: the message, and the keys written all the same.
  QDir(dir_.path()).mkpath(QStringLiteral("skin"));
  WriteSkin(QStringLiteral("gone.she"), "");
  Open();
  QTest::keyClick(&field<QComboBox>(u"皮肤组合框"), Qt::Key_Down);  // the user chooses it
  ASSERT_EQ(field<QComboBox>(u"皮肤组合框").currentText(), QStringLiteral("gone.she"));
  QFile::remove(path(QStringLiteral("skin/gone.she")));
  Press(u"确定按钮");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].text, QStringLiteral("皮肤未找到!"));
  EXPECT_EQ(config().ReadText(keys::kDefaultSkin), QStringLiteral("/skin/gone.she"));

  // A config.ini that cannot be written: nothing half-written, the old lines all there; what can
  // take effect does (looping reaches the engine), and the user is told once.
  QFile::setPermissions(path(QStringLiteral("config.ini")), QFile::ReadOwner);
  const QByteArray before = ReadConfigBytes();
  Open();
  QTest::mouseClick(&box(u"循环_选择框"), Qt::LeftButton);
  Press(u"应用按钮");
  EXPECT_EQ(engine().playCount(), 999);
  QFile::setPermissions(path(QStringLiteral("config.ini")), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ReadConfigBytes(), before);
  EXPECT_EQ(config().ReadText(keys::kVol), QStringLiteral("30"));
  QCoreApplication::processEvents();
  ASSERT_EQ(prompts_.records.size(), 2u);
  EXPECT_EQ(prompts_.records[1].text, QStringLiteral("无法保存设置：设置文件为只读或没有写入权限"));
}

}  // namespace
}  // namespace quenvox::test
