#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

namespace quenvox {

// A control of a window: created under `parent` with its design name as its object name (what
// style sheets select and tests find) and its design geometry.
template <typename T, typename... Args>
T* MakeControl(QWidget* parent, const char16_t* name, const QRect& geometry, Args&&... args) {
  T* control = new T(std::forward<Args>(args)..., parent);
  control->setObjectName(QString::fromUtf16(name));
  control->setGeometry(geometry);
  return control;
}

}  // namespace quenvox
