/*
 * Compares the current row before and after the base class handles a press, a move or a key, and
 * emits rowChosen when the two differ. A press also keeps the outcome in pressChoseRow_, which the
 * constructor's lambda sends along when the list reports a double click.
 */
#include "widgets/choice_list.h"

#include <QMouseEvent>

namespace quenvox {

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Q_EMIT rowDoubleClicked(row(item), pressChoseRow_); });
}

bool ChoiceList::ReportChoice(int before) {
  if (currentRow() == before) return false;
  Q_EMIT rowChosen(currentRow());
  return true;
}

void ChoiceList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  const int before = currentRow();
  QListWidget::mousePressEvent(event);
  // Overwritten by each press that gets this far: with row 2 current, a press that stays on row 2
  // stores false, one that moves to row 4 stores true.
  pressChoseRow_ = ReportChoice(before);
}

void ChoiceList::mouseMoveEvent(QMouseEvent* event) {
  const int before = currentRow();
  QListWidget::mouseMoveEvent(event);
  ReportChoice(before);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) QListWidget::mouseReleaseEvent(event);
}

// A second click away from the first one's row comes to mousePressEvent as a press.
void ChoiceList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) QListWidget::mouseDoubleClickEvent(event);
}

void ChoiceList::keyPressEvent(QKeyEvent* event) {
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  ReportChoice(before);
}

}  // namespace quenvox
