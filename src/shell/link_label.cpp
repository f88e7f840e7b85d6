/*
 * Styles a label once at construction and passes the address current at release to OpenInBrowser.
 */
#include "shell/link_label.h"

#include <QMouseEvent>

#include "online/vendor_server.h"

namespace quenvox {

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::Link));
  setPalette(p);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The label pressed also gets a release outside it, so dragging off before letting go opens
  // nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    OpenInBrowser(address_);
  }
}

}  // namespace quenvox
