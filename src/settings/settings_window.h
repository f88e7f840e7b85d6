#pragma once

#include <QPushButton>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace quenvox {

class MainWindow;
class StationListWindow;
class StationSelection;
class TrackNavigator;

// A button that shows a colour and lets the user pick another with the colour dialog. Its value
// is the colour as config.ini stores it (red in the lowest byte).
class ColorPicker : public QPushButton {
  Q_OBJECT

 public:
  explicit ColorPicker(QWidget* parent = nullptr);

  qint64 value() const { return value_; }
  void setValue(qint64 value);

 Q_SIGNALS:
  // The user picked a colour.
  void colorChanged(qint64 value);

 private:
  void Pick();

  qint64 value_ = 0;
};

// The name of the autostart entry the settings window shows and writes.
inline constexpr char16_t kAutostartName[] = u"quenvox";

// The settings window: the program's options on three pages. Edits change only the controls and
// enable Apply; Apply and OK write every option to config.ini (and the autostart entry) and make
// each take effect at once, through the other windows' and the playback layer's public
// operations; Cancel and the close box write nothing. Not modal: the other windows stay usable.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  SettingsWindow(MainWindow& mainWindow, StationListWindow& stationList,
                 StationSelection& selection, TrackNavigator& navigator);

  // Fills the controls from config.ini, the skin folder and the autostart entry; Apply ends
  // disabled.
  void LoadSettingsControls();
  void EnableApplyButton();
  // Ticks the tray, trimming and snapping boxes with their default numbers and sets the default
  // colours, without writing anything.
  void RestoreDefaultOptions();
  void ApplySettings();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  void ApplySkinChoice();

  MainWindow& mainWindow_;
  StationListWindow& stationList_;
  StationSelection& selection_;
  TrackNavigator& navigator_;

  QTabWidget* pages_ = nullptr;
  QGroupBox* generalGroup_ = nullptr;
  QCheckBox* autostartBox_ = nullptr;
  QCheckBox* trayBox_ = nullptr;
  QCheckBox* trimBox_ = nullptr;
  QLineEdit* trimEdit_ = nullptr;  // milliseconds
  QCheckBox* snapBox_ = nullptr;
  QLineEdit* snapEdit_ = nullptr;  // pixels
  QRadioButton* hideOnCloseButton_ = nullptr;
  QRadioButton* exitOnCloseButton_ = nullptr;
  QComboBox* skinList_ = nullptr;
  // Category text, category background, station text, station background.
  std::array<ColorPicker*, 4> colorPickers_{};
  QCheckBox* singleClickBox_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QCheckBox* loopBox_ = nullptr;
  QPushButton* defaultsButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* applyButton_ = nullptr;
};

// The skin files of a folder as the settings window lists them: "*.she" in name order, names
// beginning with "." left out.
QStringList ListSkins(const QString& folder);

}  // namespace quenvox
