#pragma once

#include <QListWidget>

namespace quenvox {

// A list box that tells the rows the user chooses from rows set otherwise. currentRowChanged also
// fires when code or the focus moves the current row (a list that gains the focus without a
// current row makes its first row current); rowChosen fires only for a press, a drag or a key of
// the user, after every handler of currentRowChanged. The right button selects nothing: its press
// only asks for the context menu.
class ChoiceList : public QListWidget {
  Q_OBJECT

 public:
  explicit ChoiceList(QWidget* parent = nullptr);

 Q_SIGNALS:
  // The user moved the current row to `row`.
  void rowChosen(int row);
  // A double click on a row. `chosenByPress`: the press that began the double click chose the row.
  void rowDoubleClicked(int row, bool chosenByPress);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Announces the current row when the user's input moved it from `before`; reports whether it did.
  bool ReportChoice(int before);

  bool pressChoseRow_ = false;  // the last press moved the current row
};

}  // namespace quenvox
