#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>

namespace quenvox {

// An edit box for a whole number from 0 to `maximum`: digits only, as many as `maximum` has. Its
// design width is the least it takes: whenever its font or style changes it widens until every
// number it accepts shows whole, and the controls placed beside it move right as far as it widened.
class NumberField : public QLineEdit {
 public:
  NumberField(int maximum, QWidget* parent);

  // The controls to its right on its row.
  void setControlsBeside(const QList<QWidget*>& controls);

 protected:
  bool event(QEvent* event) override;

 private:
  int WidthForWidestNumber() const;
  void FitWidestNumber();

  int digits_;
  QList<QPointer<QWidget>> beside_;
};

}  // namespace quenvox
