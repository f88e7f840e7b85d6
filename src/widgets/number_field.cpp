/*
 * Measures the widest text the digit count allows and grows the box to hold it after events that
 * can change its font or style. The controls given to setControlsBeside shift by the same amount;
 * controls handed over later miss the shifts already made.
 */
#include "widgets/number_field.h"

#include <QEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace quenvox {
namespace {

// QLineEdit keeps this many pixels between its contents rectangle and its text on either side.
constexpr int kTextInset = 2;

}  // namespace

NumberField::NumberField(int maximum, QWidget* parent)
    : QLineEdit(parent), digits_(static_cast<int>(QString::number(maximum).size())) {
  // Limits the count of digits, not the value: a maximum of 250 gives {0,3}, and an empty box
  // passes too.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits_)), this));
}

void NumberField::setControlsBeside(const QList<QWidget*>& controls) {
  beside_.clear();
  for (QWidget* control : controls) beside_ << control;
}

bool NumberField::event(QEvent* event) {
  // The base class goes first because its handling of Polish lets the style set the widget up,
  // which the measurement depends on.
  const bool handled = QLineEdit::event(event);
  switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      FitWidestNumber();
      break;
    default:
      break;
  }
  return handled;
}

int NumberField::WidthForWidestNumber() const {
  const QFontMetrics metrics = fontMetrics();
  int widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    widest = std::max(widest, metrics.horizontalAdvance(QString(digits_, QChar(digit))));
  }
  // The text fits when its advance, the glyphs' overhang and a pixel for the cursor do.
  const int overhang =
      std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  const QMargins margins = textMargins();
  const QSize text(widest + overhang + 1 + 2 * kTextInset + margins.left() + margins.right(),
                   metrics.height());
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width();
}

void NumberField::FitWidestNumber() {
  // Counts from the present width, so a repeat adds nothing: at 40 wide with 52 needed the
  // controls move by 12, on the next call not at all.
  const int widening = WidthForWidestNumber() - width();
  if (widening <= 0) return;
  resize(width() + widening, height());
  for (QWidget* control : beside_) {
    if (control) control->move(control->x() + widening, control->y());
  }
}

}  // namespace quenvox
