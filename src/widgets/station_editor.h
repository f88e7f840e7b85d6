#pragma once

#include <QDialog>

#include "stations/own_station_edit.h"

class QComboBox;
class QLineEdit;

namespace quenvox {

// The editor of an own station: its name, address, category (one of those offered, or a new name
// typed in) and page, with OK and Cancel. It only collects: what is entered is checked where it
// is stored.
class StationEditor : public QDialog {
  Q_OBJECT

 public:
  StationEditor(const QString& title, const StationDraft& initial, const QStringList& categories,
                QWidget* parent = nullptr);

  StationDraft draft() const;

 private:
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* addressEdit_ = nullptr;
  QComboBox* categoryBox_ = nullptr;
  QComboBox* pageBox_ = nullptr;
};

}  // namespace quenvox
