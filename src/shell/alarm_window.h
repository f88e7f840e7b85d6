#pragma once

#include <QList>
#include <QWidget>
#include <array>

#include "playback/alarm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimeEdit;

namespace quenvox {

// "闹钟": whether the alarm is on, its time of day, once or on chosen weekdays, its station (the
// one playing, a favourite, a recently played one, or the tone) and its volume. OK hands the
// settings on (settingsChosen); Cancel and the close box change nothing.
class AlarmWindow : public QWidget {
  Q_OBJECT

 public:
  explicit AlarmWindow(QWidget* owner);

  // Shows the window in front with the settings and the stations to choose from.
  void Open(const AlarmSettings& settings, const QList<AlarmStationChoice>& choices);
  // The settings as the controls show them.
  AlarmSettings ChosenSettings() const;

 Q_SIGNALS:
  void settingsChosen(const AlarmSettings& settings);

 private:
  // Weekly wants a day: OK waits for one.
  void EnableControls();

  QList<AlarmStationChoice> choices_;
  QCheckBox* onBox_ = nullptr;
  QTimeEdit* timeEdit_ = nullptr;
  QRadioButton* onceButton_ = nullptr;
  QRadioButton* weeklyButton_ = nullptr;
  std::array<QCheckBox*, 7> dayBoxes_{};  // Monday to Sunday
  QComboBox* stationList_ = nullptr;      // the choices, then the tone
  QSlider* volumeSlider_ = nullptr;
  QLabel* volumeLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace quenvox
