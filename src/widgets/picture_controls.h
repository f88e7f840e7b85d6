#pragma once

#include <QIcon>
#include <QRect>
#include <QStringView>

class QSlider;
class QToolButton;
class QWidget;

namespace quenvox {

// One of our icons (":/icons/<name>.png"), with its double-size drawing on a high-density screen.
QIcon Picture(QStringView name);

// A flat picture button that takes no focus; `icon` null: no picture yet.
QToolButton* PictureButton(QWidget* parent, const char16_t* name, const QRect& geometry,
                           const char* icon, int iconSize);

// A horizontal slider from 0 to `maximum` the keyboard can move once it has the focus (a click or
// Tab gives it). When only its value changes it repaints where its handle was drawn and where it
// is now, not the whole slider.
QSlider* Slider(QWidget* parent, const char16_t* name, const QRect& geometry, int maximum,
                int pageStep);

}  // namespace quenvox
