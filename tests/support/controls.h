#pragma once

#include <QAction>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>

namespace quenvox::test {

// A control by its design name (its object name), anywhere below `root`. A missing control ends
// the test with its name (gtest reports the exception as a failure).
template <typename T = QWidget>
T& Control(const QObject& root, const QString& name) {
  T* control = root.findChild<T*>(name);
  if (!control) throw std::runtime_error("no control named " + name.toStdString());
  return *control;
}

// A menu item of a window's menus by its caption ("&O.打开").
inline QAction& MenuItem(const QObject& root, const QString& caption) {
  for (QAction* action : root.findChildren<QAction*>()) {
    if (action->text() == caption) return *action;
  }
  throw std::runtime_error("no menu item " + caption.toStdString());
}

// The rows of a list, top to bottom.
inline QStringList Items(const QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  return items;
}

}  // namespace quenvox::test
