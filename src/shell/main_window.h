#pragma once

#include <QWidget>

namespace quenvox {

// The player window, the first window of the process. Its creation brings the program up and
// its destruction (CloseDownMainWindow) saves where it stood.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  MainWindow();

  QWidget* 播放器 = nullptr;  // the video area

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitMainWindow();
  void CloseDownMainWindow();
};

}  // namespace quenvox
