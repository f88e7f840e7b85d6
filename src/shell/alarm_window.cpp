#include "shell/alarm_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>

namespace quenvox {
namespace {

template <typename T, typename... Args>
T* Named(const char16_t* name, Args&&... args) {
  T* control = new T(std::forward<Args>(args)...);
  control->setObjectName(QString::fromUtf16(name));
  return control;
}

}  // namespace

AlarmWindow::AlarmWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("闹钟"));
  setWindowTitle(QStringLiteral("闹钟"));
  onBox_ = Named<QCheckBox>(u"闹钟开启选择框", QStringLiteral("开启闹钟"));
  timeEdit_ = Named<QTimeEdit>(u"闹钟时间框");
  timeEdit_->setDisplayFormat(QStringLiteral("HH:mm"));
  onceButton_ = Named<QRadioButton>(u"单次单选框", QStringLiteral("仅一次"));
  weeklyButton_ = Named<QRadioButton>(u"每周单选框", QStringLiteral("每周:"));
  auto* repeat = new QButtonGroup(this);
  repeat->addButton(onceButton_);
  repeat->addButton(weeklyButton_);
  auto* days = new QHBoxLayout;
  days->addWidget(onceButton_);
  days->addWidget(weeklyButton_);
  const char16_t* const dayNames[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
  for (int day = 0; day < 7; ++day) {
    dayBoxes_[day] = new QCheckBox(QString::fromUtf16(dayNames[day]));
    dayBoxes_[day]->setObjectName(QStringLiteral("星期选择框%1").arg(day + 1));
    days->addWidget(dayBoxes_[day]);
    connect(dayBoxes_[day], &QCheckBox::toggled, this, &AlarmWindow::EnableControls);
  }
  stationList_ = Named<QComboBox>(u"闹钟电台组合框");
  volumeSlider_ = Named<QSlider>(u"闹钟音量滑块条", Qt::Horizontal);
  volumeSlider_->setRange(1, 100);
  volumeLabel_ = Named<QLabel>(u"闹钟音量标签");
  volumeLabel_->setMinimumWidth(
      volumeLabel_->fontMetrics().horizontalAdvance(QStringLiteral("100")));
  connect(volumeSlider_, &QSlider::valueChanged, volumeLabel_, qOverload<int>(&QLabel::setNum));
  auto* volume = new QHBoxLayout;
  volume->addWidget(volumeSlider_);
  volume->addWidget(volumeLabel_);

  auto* buttons = new QDialogButtonBox;
  okButton_ = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  okButton_->setObjectName(QStringLiteral("确定按钮"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("取消按钮"));
  connect(okButton_, &QPushButton::clicked, this, [this] {
    Q_EMIT settingsChosen(ChosenSettings());
    close();
  });
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  connect(onceButton_, &QRadioButton::toggled, this, &AlarmWindow::EnableControls);

  auto* form = new QFormLayout(this);
  form->addRow(onBox_);
  form->addRow(QStringLiteral("时间:"), timeEdit_);
  form->addRow(QStringLiteral("重复:"), days);
  form->addRow(QStringLiteral("电台:"), stationList_);
  form->addRow(QStringLiteral("音量:"), volume);
  form->addRow(buttons);
}

void AlarmWindow::Open(const AlarmSettings& settings, const QList<AlarmStationChoice>& choices) {
  choices_ = choices;
  onBox_->setChecked(settings.on);
  timeEdit_->setTime(settings.time);
  (settings.weekdays == 0 ? onceButton_ : weeklyButton_)->setChecked(true);
  for (int day = 0; day < 7; ++day) dayBoxes_[day]->setChecked(settings.weekdays & (1 << day));
  stationList_->clear();
  for (const AlarmStationChoice& choice : choices_) stationList_->addItem(choice.label);
  stationList_->addItem(QStringLiteral("铃声"));
  // The alarm's own station is the first choice; without one, the tone is chosen.
  stationList_->setCurrentIndex(settings.station.addresses.isEmpty() ? choices_.size() : 0);
  volumeSlider_->setValue(settings.volume);
  volumeLabel_->setNum(volumeSlider_->value());
  EnableControls();
  show();
  raise();
  activateWindow();
}

AlarmSettings AlarmWindow::ChosenSettings() const {
  AlarmSettings s;
  s.on = onBox_->isChecked();
  s.time = timeEdit_->time();
  if (weeklyButton_->isChecked()) {
    for (int day = 0; day < 7; ++day) {
      if (dayBoxes_[day]->isChecked()) s.weekdays |= 1 << day;
    }
  }
  const int row = stationList_->currentIndex();
  if (row >= 0 && row < choices_.size()) {
    s.page = choices_[row].page;
    s.station = choices_[row].station;
  }
  s.volume = volumeSlider_->value();
  return s;
}

void AlarmWindow::EnableControls() {
  const bool weekly = weeklyButton_->isChecked();
  bool anyDay = false;
  for (QCheckBox* box : dayBoxes_) {
    box->setEnabled(weekly);
    anyDay = anyDay || box->isChecked();
  }
  okButton_->setEnabled(!weekly || anyDay);
}

}  // namespace quenvox
