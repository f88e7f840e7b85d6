#include "settings/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "core/app_paths.h"
#include "dialogs/prompt.h"
#include "platform/autostart.h"
#include "playback/track_navigation.h"
#include "shell/controls.h"
#include "shell/main_window.h"
#include "shell/station_list_window.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

// The pages' controls are placed relative to the tab control; a page starts below its header.
constexpr int kPageHeader = 20;
constexpr int kSnapStepMaximum = 100;
const ConfigKey kColorKeys[] = {keys::kListFont, keys::kListBg, keys::kMenuFont, keys::kMenuBg};

QRect OnPage(int left, int top, int width, int height) {
  return {left, top - kPageHeader, width, height};
}

QCheckBox* CheckBox(QWidget* parent, const char16_t* name, const QRect& geometry,
                    const char16_t* caption) {
  return MakeControl<QCheckBox>(parent, name, geometry, QString::fromUtf16(caption));
}

void Label(QWidget* parent, const char16_t* name, const QRect& geometry, const char16_t* caption) {
  MakeControl<QLabel>(parent, name, geometry, QString::fromUtf16(caption));
}

// An edit box for a number: digits only, as many as a person would type.
QLineEdit* NumberEdit(QWidget* parent, const char16_t* name, const QRect& geometry) {
  auto* edit = MakeControl<QLineEdit>(parent, name, geometry);
  static const QRegularExpression kDigits(QStringLiteral("[0-9]{0,9}"));
  edit->setValidator(new QRegularExpressionValidator(kDigits, edit));
  return edit;
}

}  // namespace

ColorPicker::ColorPicker(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &ColorPicker::Pick);
  setValue(0);
}

void ColorPicker::setValue(qint64 value) {
  value_ = value;
  const QColor color = ColorFromConfig(value);
  setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(color.name()));
  setToolTip(color.name());
}

void ColorPicker::Pick() {
  if (const std::optional<QColor> chosen = AskColor(ColorFromConfig(value_))) {
    setValue(ColorToConfig(*chosen));
    Q_EMIT colorChanged(value_);
  }
}

QStringList ListSkins(const QString& folder) {
  QStringList names;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.she")}, QDir::Files)) {
    if (!name.startsWith(u'.')) names << name;
  }
  std::sort(names.begin(), names.end());
  return names;
}

SettingsWindow::SettingsWindow(MainWindow& mainWindow, StationListWindow& stationList,
                               StationSelection& selection, TrackNavigator& navigator)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      stationList_(stationList),
      selection_(selection),
      navigator_(navigator) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(50, 50, 380, 255);
  CreateControls();
  ConnectControls();
  LoadSettingsControls();
}

void SettingsWindow::CreateControls() {
  pages_ = MakeControl<QTabWidget>(this, u"选择夹", {0, 0, 372, 192});
  auto* general = new QWidget;
  auto* look = new QWidget;
  auto* playing = new QWidget;
  pages_->addTab(general, QStringLiteral("常规"));
  pages_->addTab(look, QStringLiteral("界面"));
  pages_->addTab(playing, QStringLiteral("播放"));

  generalGroup_ = MakeControl<QGroupBox>(general, u"分组框1", OnPage(6, 23, 360, 164),
                                         QStringLiteral("常规设置"));
  QGroupBox* g = generalGroup_;
  autostartBox_ = CheckBox(g, u"启动选择框", {8, 18, 152, 16}, u"登录到Windows自动运行");
  trayBox_ = CheckBox(g, u"托盘选择框", {200, 18, 144, 16}, u"在系统栏显示程序图标");
  trimBox_ = CheckBox(g, u"优化内存选择框", {8, 38, 92, 16}, u"自动优化内存");
  trimEdit_ = NumberEdit(g, u"优化内存编辑框", {100, 38, 36, 16});
  Label(g, u"标签3", {140, 38, 24, 16}, u"毫秒");
  Label(g, u"标签4", {168, 38, 82, 16}, u"(1000毫秒=1秒)");
  snapBox_ = CheckBox(g, u"像素选择框", {8, 57, 140, 16}, u"当窗口靠近时自动粘合");
  snapEdit_ = NumberEdit(g, u"像素编辑框", {146, 57, 20, 16});
  // The spinner in the gap beside the snapping distance steps it within 0..100.
  for (const auto& [arrow, top, step] : {std::tuple{Qt::UpArrow, 57, 1}, {Qt::DownArrow, 65, -1}}) {
    auto* button = new QToolButton(g);
    button->setArrowType(arrow);
    button->setGeometry(166, top, 16, 8);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, step = step] {
      if (!snapEdit_->isEnabled()) return;
      const int value = std::clamp(ToInt(snapEdit_->text()) + step, 0, kSnapStepMaximum);
      snapEdit_->setText(QString::number(value));
    });
  }
  Label(g, u"标签2", {186, 57, 24, 16}, u"像素");
  Label(g, u"标签5", {10, 144, 80, 16}, u"关闭主面板时:");
  hideOnCloseButton_ = MakeControl<QRadioButton>(g, u"面板隐藏单选框", {90, 145, 146, 16},
                                                 QStringLiteral("隐藏到任务栏通知区域."));
  exitOnCloseButton_ = MakeControl<QRadioButton>(g, u"面板退出单选框", {248, 144, 74, 16},
                                                 QStringLiteral("退出程序."));

  auto* skinGroup =
      MakeControl<QGroupBox>(look, u"分组框3", OnPage(4, 23, 364, 49), QStringLiteral("界面设置"));
  Label(skinGroup, u"标签1", {8, 16, 56, 16}, u"选择皮肤:");
  skinList_ = MakeControl<QComboBox>(skinGroup, u"皮肤组合框", {64, 14, 116, 20});
  auto* colorGroup =
      MakeControl<QGroupBox>(look, u"分组框4", OnPage(4, 86, 364, 73), QStringLiteral("列表设置"));
  Label(colorGroup, u"标签11", {4, 16, 89, 16}, u"列表文字颜色:");
  Label(colorGroup, u"标签12", {4, 41, 81, 16}, u"列表背景颜色:");
  Label(colorGroup, u"标签10", {184, 16, 87, 16}, u"项目文字颜色:");
  Label(colorGroup, u"标签9", {184, 41, 88, 16}, u"项目背景颜色:");
  colorPickers_ = {MakeControl<ColorPicker>(colorGroup, u"颜色选择器1", {95, 14, 82, 24}),
                   MakeControl<ColorPicker>(colorGroup, u"颜色选择器2", {95, 38, 82, 24}),
                   MakeControl<ColorPicker>(colorGroup, u"颜色选择器3", {274, 14, 82, 24}),
                   MakeControl<ColorPicker>(colorGroup, u"颜色选择器4", {274, 38, 82, 24})};

  auto* playGroup = MakeControl<QGroupBox>(playing, u"分组框2", OnPage(6, 23, 360, 160),
                                           QStringLiteral("播放设置"));
  singleClickBox_ =
      CheckBox(playGroup, u"单击播放_选择框", {8, 18, 128, 16}, u"单击列表项目时播放");
  sortBox_ = CheckBox(playGroup, u"排序_选择框", {8, 38, 92, 16}, u"列表自动排序");
  loopBox_ = CheckBox(playGroup, u"循环_选择框", {8, 58, 68, 16}, u"循环播放");

  defaultsButton_ =
      MakeControl<QPushButton>(this, u"默认按钮", {138, 199, 60, 20}, QStringLiteral("恢复默认"));
  okButton_ =
      MakeControl<QPushButton>(this, u"确定按钮", {204, 199, 50, 20}, QStringLiteral("确定"));
  cancelButton_ =
      MakeControl<QPushButton>(this, u"取消按钮", {260, 199, 50, 20}, QStringLiteral("取消"));
  applyButton_ =
      MakeControl<QPushButton>(this, u"应用按钮", {315, 199, 50, 20}, QStringLiteral("应用(&A)"));
}

void SettingsWindow::ConnectControls() {
  for (QCheckBox* box : {autostartBox_, trayBox_, singleClickBox_, sortBox_, loopBox_}) {
    connect(box, &QCheckBox::clicked, this, &SettingsWindow::EnableApplyButton);
  }
  for (QRadioButton* button : {hideOnCloseButton_, exitOnCloseButton_}) {
    connect(button, &QRadioButton::clicked, this, &SettingsWindow::EnableApplyButton);
  }
  for (const auto& [box, edit] : {std::pair{trimBox_, trimEdit_}, {snapBox_, snapEdit_}}) {
    connect(edit, &QLineEdit::textChanged, this, &SettingsWindow::EnableApplyButton);
    connect(box, &QCheckBox::clicked, this, [this, edit = edit](bool ticked) {
      edit->setEnabled(ticked);
      EnableApplyButton();
    });
  }
  for (ColorPicker* picker : colorPickers_) {
    connect(picker, &ColorPicker::colorChanged, this, &SettingsWindow::EnableApplyButton);
  }
  connect(skinList_, &QComboBox::activated, this, &SettingsWindow::EnableApplyButton);
  connect(defaultsButton_, &QPushButton::clicked, this, &SettingsWindow::RestoreDefaultOptions);
  connect(applyButton_, &QPushButton::clicked, this, &SettingsWindow::ApplySettings);
  connect(okButton_, &QPushButton::clicked, this, [this] {
    ApplySettings();
    close();
  });
  connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
}

void SettingsWindow::LoadSettingsControls() {
  const ConfigStore config = Config();
  setWindowTitle(QStringLiteral("Quenvox设置窗口"));
  const bool onTop = mainWindow_.windowFlags() & Qt::WindowStaysOnTopHint;
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  skinList_->clear();
  skinList_->addItems(ListSkins(Paths().skinDir));
  const int skin = config.ReadInt(keys::kSkin);
  skinList_->setCurrentIndex(skin >= 0 && skin < skinList_->count() ? skin : -1);
  autostartBox_->setChecked(AutostartEnabled(QString::fromUtf16(kAutostartName)));
  snapBox_->setChecked(config.ReadInt(keys::kMagnetism) != 1);
  snapEdit_->setEnabled(snapBox_->isChecked());
  trimBox_->setChecked(config.ReadInt(keys::kMemory) != 0);
  trimEdit_->setEnabled(trimBox_->isChecked());
  trimEdit_->setText(config.ReadText(keys::kMem));
  snapEdit_->setText(config.ReadText(keys::kMagn));
  trayBox_->setChecked(config.ReadInt(keys::kIco) == 1);
  // Neither button is selected for a value other than 0 and 1.
  const int hide = config.ReadInt(keys::kHide);
  hideOnCloseButton_->setAutoExclusive(false);
  exitOnCloseButton_->setAutoExclusive(false);
  hideOnCloseButton_->setChecked(hide == 0);
  exitOnCloseButton_->setChecked(hide == 1);
  hideOnCloseButton_->setAutoExclusive(true);
  exitOnCloseButton_->setAutoExclusive(true);
  if (config.ReadInt(keys::kPlayer) == 1) singleClickBox_->setChecked(true);
  sortBox_->setChecked(config.ReadInt(keys::kList) == 1);
  loopBox_->setChecked(config.ReadInt(keys::kCycle) == 1);
  for (size_t i = 0; i < colorPickers_.size(); ++i) {
    colorPickers_[i]->setValue(ColorToConfig(ListColorSetting(kColorKeys[i])));
  }
  applyButton_->setEnabled(false);
}

void SettingsWindow::EnableApplyButton() {
  applyButton_->setEnabled(true);
}

void SettingsWindow::RestoreDefaultOptions() {
  for (QCheckBox* box : {trayBox_, trimBox_, snapBox_}) box->setChecked(true);
  trimEdit_->setText(QStringLiteral("3000"));
  snapEdit_->setText(QStringLiteral("10"));
  const qint64 defaults[] = {0, 16777215, 0, 16777215};
  for (size_t i = 0; i < colorPickers_.size(); ++i) colorPickers_[i]->setValue(defaults[i]);
  trimEdit_->setEnabled(true);
  snapEdit_->setEnabled(true);
}

void SettingsWindow::ApplySkinChoice() {
  const ConfigStore config = Config();
  const QString name = skinList_->currentText();
  const QString candidate = QStringLiteral("/skin/") + name;
  if (candidate == config.ReadText(keys::kDefaultSkin)) return;
  mainWindow_.ApplySkin(Paths().skinDir + name);
  config.WriteText(keys::kDefaultSkin, candidate);
  config.WriteInt(keys::kSkin, skinList_->currentIndex());
}

void SettingsWindow::ApplySettings() {
  const ConfigStore config = Config();
  SetAutostart(QString::fromUtf16(kAutostartName), QCoreApplication::applicationFilePath(),
               autostartBox_->isChecked());
  ApplySkinChoice();
  if (snapBox_->isChecked()) {
    config.WriteText(keys::kMagnetism, snapEdit_->text());
    config.WriteText(keys::kMagn, snapEdit_->text());
  } else {
    config.WriteText(keys::kMagnetism, u"1");
  }
  mainWindow_.DockAndSnap();
  if (trayBox_->isChecked()) {
    config.WriteText(keys::kIco, u"1");
    mainWindow_.ShowTrayIcon(config.ReadText(keys::kSoftName));
  } else {
    config.WriteText(keys::kIco, u"0");
    mainWindow_.RemoveTrayIcon();
    exitOnCloseButton_->setChecked(true);
  }
  if (trimBox_->isChecked()) {
    config.WriteText(keys::kMemory, trimEdit_->text());
    config.WriteText(keys::kMem, trimEdit_->text());
  } else {
    config.WriteText(keys::kMemory, u"0");
  }
  mainWindow_.LoadTrimInterval();
  if (exitOnCloseButton_->isChecked()) {
    config.WriteText(keys::kHide, u"1");
  } else if (hideOnCloseButton_->isChecked()) {
    config.WriteText(keys::kHide, u"0");
  }
  config.WriteText(keys::kPlayer, singleClickBox_->isChecked() ? u"1" : u"0");
  config.WriteText(keys::kListWritten, sortBox_->isChecked() ? u"1" : u"0");
  selection_.setSorted(sortBox_->isChecked());
  selection_.FillCategoryLists();
  config.WriteText(keys::kCycle, loopBox_->isChecked() ? u"1" : u"0");
  navigator_.ApplyLooping(loopBox_->isChecked() ? 1 : 0);
  for (size_t i = 0; i < colorPickers_.size(); ++i) {
    config.WriteInt(kColorKeys[i], colorPickers_[i]->value());
  }
  stationList_.ApplyListColors();
  applyButton_->setEnabled(false);
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  int right = width() - 6;
  for (QPushButton* button : {applyButton_, cancelButton_, okButton_, defaultsButton_}) {
    button->move(right - button->width(), height() - button->height() - 4);
    right = button->x() - 6;
  }
  pages_->resize(width() - 1, pages_->height());
  generalGroup_->resize(pages_->width() - 12, generalGroup_->height());
}

}  // namespace quenvox
