#pragma once

#include <QLabel>
#include <QWidget>

namespace quenvox {

class MainWindow;

// The station list window, docked at the main window's right edge. Its close box only hides it.
class StationListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StationListWindow(MainWindow& owner);

  // Hidden: the name of the station or file being played.
  QLabel* 记录标题标签 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainWindow& owner_;
};

}  // namespace quenvox
