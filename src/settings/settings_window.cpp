#include "settings/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "core/app_paths.h"
#include "core/options.h"
#include "playback/options_controller.h"
#include "widgets/config_color.h"
#include "widgets/controls.h"
#include "widgets/number_field.h"
#include "widgets/prompt.h"

namespace quenvox {
namespace {

// The pages' controls are placed relative to the tab control; a page starts below its header.
constexpr int kPageHeader = 20;

QRect OnPage(int left, int top, int width, int height) {
  return {left, top - kPageHeader, width, height};
}

QCheckBox* CheckBox(QWidget* parent, const char16_t* name, const QRect& geometry,
                    const char16_t* caption) {
  return MakeControl<QCheckBox>(parent, name, geometry, QString::fromUtf16(caption));
}

QLabel* Label(QWidget* parent, const char16_t* name, const QRect& geometry,
              const char16_t* caption) {
  return MakeControl<QLabel>(parent, name, geometry, QString::fromUtf16(caption));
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

SettingsWindow::SettingsWindow(OptionsController& options, QWidget* owner)
    : QWidget(owner, Qt::Window), options_(options) {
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
  trimEdit_ = MakeControl<NumberField>(g, u"优化内存编辑框", {100, 38, 36, 16}, kMaxTrimIntervalMs);
  trimEdit_->setControlsBeside({Label(g, u"标签3", {140, 38, 24, 16}, u"毫秒"),
                                Label(g, u"标签4", {168, 38, 82, 16}, u"(1000毫秒=1秒)")});
  snapBox_ = CheckBox(g, u"像素选择框", {8, 57, 140, 16}, u"当窗口靠近时自动粘合");
  snapEdit_ = MakeControl<NumberField>(g, u"像素编辑框", {146, 57, 20, 16}, kMaxSnapDistance);
  QList<QWidget*> besideSnapEdit;
  // The spinner in the gap beside the snapping distance steps it within 0..100.
  for (const auto& [arrow, top, step] : {std::tuple{Qt::UpArrow, 57, 1}, {Qt::DownArrow, 65, -1}}) {
    auto* button = new QToolButton(g);
    button->setArrowType(arrow);
    button->setGeometry(166, top, 16, 8);
    button->setFocusPolicy(Qt::NoFocus);
    besideSnapEdit << button;
    connect(button, &QToolButton::clicked, this, [this, step = step] {
      if (!snapEdit_->isEnabled()) return;
      const int value = std::clamp(ToInt(snapEdit_->text()) + step, 0, kMaxSnapDistance);
      snapEdit_->setText(QString::number(value));
    });
  }
  besideSnapEdit << Label(g, u"标签2", {186, 57, 24, 16}, u"像素");
  snapEdit_->setControlsBeside(besideSnapEdit);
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
  // Language codes, most wanted first; empty: the stream's own choice.
  const struct {
    const char16_t* labelName;
    const char16_t* caption;
    const char16_t* editName;
    int top;
    QLineEdit** edit;
  } languageFields[] = {
      {u"音轨语言_标签", u"首选音轨语言", u"音轨语言编辑框", 100, &audioLanguagesEdit_},
      {u"字幕语言_标签", u"首选字幕语言", u"字幕语言编辑框", 122, &subtitleLanguagesEdit_},
  };
  for (const auto& f : languageFields) {
    Label(playGroup, f.labelName, {8, f.top + 2, 80, 16}, f.caption);
    *f.edit = MakeControl<QLineEdit>(playGroup, f.editName, {92, f.top, 140, 20});
    (*f.edit)->setMaxLength(100);
    (*f.edit)->setPlaceholderText(QStringLiteral("chi,zho,zh"));
  }
  notifyBox_ =
      CheckBox(playGroup, u"通知_选择框", {8, 78, 300, 16}, u"窗口不在前台时通知新的歌曲标题");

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
  for (QCheckBox* box :
       {autostartBox_, trayBox_, singleClickBox_, sortBox_, loopBox_, notifyBox_}) {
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
  for (QLineEdit* edit : {audioLanguagesEdit_, subtitleLanguagesEdit_}) {
    connect(edit, &QLineEdit::textEdited, this, &SettingsWindow::EnableApplyButton);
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
  setWindowTitle(QStringLiteral("Quenvox设置窗口"));
  const bool onTop = parentWidget() && (parentWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  skinList_->clear();
  skinList_->addItems(ListSkins(Paths().skinDir));
  ShowOptions(options_.Reload());
  applyButton_->setEnabled(false);
}

void SettingsWindow::ShowOptions(const Options& o) {
  // The stored skin by its file: a skin file added since does not move the choice.
  skinList_->setCurrentIndex(
      o.skin.isEmpty()
          ? -1
          : skinList_->findText(QFileInfo(QString(o.skin).replace(u'\\', u'/')).fileName(),
                                Qt::MatchExactly));
  autostartBox_->setChecked(o.autostart);
  snapBox_->setChecked(o.snapping);
  snapEdit_->setEnabled(o.snapping);
  trimBox_->setChecked(o.trimming);
  trimEdit_->setEnabled(o.trimming);
  trimEdit_->setText(TypedText(o.trimIntervalMs));
  snapEdit_->setText(TypedText(o.snapDistance));
  trayBox_->setChecked(o.trayIcon);
  // Neither button is selected for a value other than 0 and 1.
  hideOnCloseButton_->setAutoExclusive(false);
  exitOnCloseButton_->setAutoExclusive(false);
  hideOnCloseButton_->setChecked(o.close == CloseChoice::Hide);
  exitOnCloseButton_->setChecked(o.close == CloseChoice::Exit);
  hideOnCloseButton_->setAutoExclusive(true);
  exitOnCloseButton_->setAutoExclusive(true);
  singleClickBox_->setChecked(o.singleClickPlays);
  sortBox_->setChecked(o.sorted);
  loopBox_->setChecked(o.loop);
  notifyBox_->setChecked(o.notify);
  for (size_t i = 0; i < colorPickers_.size(); ++i) colorPickers_[i]->setValue(o.listColors[i]);
  audioLanguagesEdit_->setText(o.audioLanguages);
  subtitleLanguagesEdit_->setText(o.subtitleLanguages);
}

Options SettingsWindow::ChosenOptions() const {
  Options o = options_.options();
  o.autostart = autostartBox_->isChecked();
  if (skinList_->currentIndex() >= 0) {
    o.skin = QStringLiteral("/skin/") + skinList_->currentText();
    o.skinIndex = skinList_->currentIndex();
  } else {
    o.skin.clear();  // none chosen: the stored skin stays
  }
  o.snapping = snapBox_->isChecked();
  if (o.snapping) o.snapDistance = TypedNumber(snapEdit_->text());
  o.trayIcon = trayBox_->isChecked();
  o.trimming = trimBox_->isChecked();
  if (o.trimming) o.trimIntervalMs = TypedNumber(trimEdit_->text());
  if (exitOnCloseButton_->isChecked()) {
    o.close = CloseChoice::Exit;
  } else if (hideOnCloseButton_->isChecked()) {
    o.close = CloseChoice::Hide;
  }
  o.singleClickPlays = singleClickBox_->isChecked();
  o.sorted = sortBox_->isChecked();
  o.loop = loopBox_->isChecked();
  o.notify = notifyBox_->isChecked();
  for (size_t i = 0; i < colorPickers_.size(); ++i) o.listColors[i] = colorPickers_[i]->value();
  o.audioLanguages = audioLanguagesEdit_->text();
  o.subtitleLanguages = subtitleLanguagesEdit_->text();
  return o;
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

void SettingsWindow::ApplySettings() {
  options_.Apply(ChosenOptions());
  // The controller may have changed the close choice (without a tray icon a close exits).
  if (options_.options().close == CloseChoice::Exit) exitOnCloseButton_->setChecked(true);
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
