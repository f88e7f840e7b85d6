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

class NumberField;
class OptionsController;
struct Options;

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

// The settings window: the program's options on three pages. It maps its controls to and from
// the options value; edits change only the controls and enable Apply; Apply and OK hand the value
// to the options controller, which stores it and makes each option take effect; Cancel and the
// close box change nothing. Not modal: the other windows stay usable.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own over `owner`, on top when the owner is.
  SettingsWindow(OptionsController& options, QWidget* owner);

  // Fills the controls from the options as stored and the skin folder; Apply ends disabled.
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
  void ShowOptions(const Options& options);
  Options ChosenOptions() const;

  OptionsController& options_;

  QTabWidget* pages_ = nullptr;
  QGroupBox* generalGroup_ = nullptr;
  QCheckBox* autostartBox_ = nullptr;
  QCheckBox* trayBox_ = nullptr;
  QCheckBox* trimBox_ = nullptr;
  NumberField* trimEdit_ = nullptr;  // milliseconds
  QCheckBox* snapBox_ = nullptr;
  NumberField* snapEdit_ = nullptr;  // pixels
  QRadioButton* hideOnCloseButton_ = nullptr;
  QRadioButton* exitOnCloseButton_ = nullptr;
  QComboBox* skinList_ = nullptr;
  QLineEdit* audioLanguagesEdit_ = nullptr;
  QLineEdit* subtitleLanguagesEdit_ = nullptr;
  // Category text, category background, station text, station background.
  std::array<ColorPicker*, 4> colorPickers_{};
  QCheckBox* singleClickBox_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QCheckBox* loopBox_ = nullptr;
  QCheckBox* notifyBox_ = nullptr;
  QPushButton* defaultsButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* applyButton_ = nullptr;
};

// The skin files of a folder as the settings window lists them: "*.she" in name order, names
// beginning with "." left out.
QStringList ListSkins(const QString& folder);

}  // namespace quenvox
