#pragma once

#include <QWidget>

class QLabel;

namespace quenvox {

// The help menu's about window: the product name and version from config.ini, the notice, the
// author credit linking to the vendor's web site and OK. Not modal; OK and the close box close
// and destroy it. On top when its owner, the main window, is.
class AboutWindow : public QWidget {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* owner);

  // Fills the name and version from config.ini.
  void LoadAboutWindow();
  // Shows the window in front, always on top when the owner is (it is never made not-on-top).
  void Open();

 private:
  QLabel* nameLabel_ = nullptr;
  QLabel* versionLabel_ = nullptr;
};

}  // namespace quenvox
