#include "widgets/picture_controls.h"

#include <QApplication>
#include <QImageReader>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include "widgets/controls.h"

namespace quenvox {
namespace {

// A slider that, when only its value changes, repaints where its handle was drawn and where it is
// now (the filled part of the groove changes only between the two). The progress slider's value
// moves every second while playing; a one-second step now repaints and sends to the display a
// strip about 25 pixels wide instead of the whole slider.
class HandleSlider final : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void sliderChange(SliderChange change) override {
    if (change != SliderValueChange || drawnHandle_.isNull()) {
      QSlider::sliderChange(change);
      return;
    }
    // Antialiased edges may reach a pixel or two past the handle's rectangle.
    update(drawnHandle_.united(handleRect()).adjusted(-2, -2, 2, 2));
  }

  void paintEvent(QPaintEvent* event) override {
    QSlider::paintEvent(event);
    drawnHandle_ = handleRect();
  }

 private:
  QRect handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }

  QRect drawnHandle_;  // where the last paint put the handle; null before the first paint
};

}  // namespace

// The format is named: left to guess it from the content, Qt would load every image plugin
// installed to ask each one, and they would all stay loaded.
QIcon Picture(QStringView name) {
  QIcon icon;
  const auto add = [&icon](const QString& path, qreal ratio) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap);
  };
  add(QStringLiteral(":/icons/%1.png").arg(name), 1);
  if (qApp->devicePixelRatio() > 1) add(QStringLiteral(":/icons/%1@2x.png").arg(name), 2);
  return icon;
}

QToolButton* PictureButton(QWidget* parent, const char16_t* name, const QRect& geometry,
                           const char* icon, int iconSize) {
  auto* b = MakeControl<QToolButton>(parent, name, geometry);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setIconSize(QSize(iconSize, iconSize));
  if (icon) b->setIcon(Picture(QString::fromLatin1(icon)));
  return b;
}

QSlider* Slider(QWidget* parent, const char16_t* name, const QRect& geometry, int maximum,
                int pageStep) {
  auto* s = MakeControl<HandleSlider>(parent, name, geometry, Qt::Horizontal);
  s->setRange(0, maximum);
  s->setPageStep(pageStep);
  s->setFocusPolicy(Qt::StrongFocus);
  return s;
}

}  // namespace quenvox
