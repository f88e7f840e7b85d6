/*
 * Builds the form from an initial StationDraft and reads a new one back from the widgets. The
 * buttons only end the dialog as accepted or rejected, so the caller runs it, checks that result
 * and then calls draft() while the editor still exists.
 */
#include "widgets/station_editor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quenvox {

StationEditor::StationEditor(const QString& title, const StationDraft& initial,
                             const QStringList& categories, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("电台编辑窗口"));
  setWindowTitle(title);
  nameEdit_ = new QLineEdit(initial.name, this);
  nameEdit_->setObjectName(QStringLiteral("编辑框_名称"));
  addressEdit_ = new QLineEdit(initial.address, this);
  addressEdit_->setObjectName(QStringLiteral("编辑框_地址"));
  addressEdit_->setPlaceholderText(QStringLiteral("http://"));
  addressEdit_->setMinimumWidth(320);
  categoryBox_ = new QComboBox(this);
  categoryBox_->setObjectName(QStringLiteral("组合框_分类"));
  categoryBox_->setEditable(true);
  // Keeps Enter in the edit line from adding the typed text to the list; draft() reads the line
  // itself.
  categoryBox_->setInsertPolicy(QComboBox::NoInsert);
  categoryBox_->addItems(categories);
  // Set after addItems, because filling an empty box selects its first item. As the box is
  // editable, a category that is not among those offered still shows.
  categoryBox_->setCurrentText(initial.category);
  pageBox_ = new QComboBox(this);
  pageBox_->setObjectName(QStringLiteral("组合框_页面"));
  pageBox_->addItems({QStringLiteral("电台"), QStringLiteral("电视")});
  // The index is the ListPage value, and draft() casts it back, so the order of the two entries
  // above must follow that enum.
  pageBox_->setCurrentIndex(static_cast<int>(initial.page));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("名称:"), nameEdit_);
  form->addRow(QStringLiteral("地址:"), addressEdit_);
  form->addRow(QStringLiteral("分类:"), categoryBox_);
  form->addRow(QStringLiteral("页面:"), pageBox_);
  form->addRow(buttons);
}

// Returns the texts as typed, with no trimming, whether or not the dialog was accepted.
StationDraft StationEditor::draft() const {
  return {nameEdit_->text(), addressEdit_->text(), categoryBox_->currentText(),
          static_cast<ListPage>(pageBox_->currentIndex())};
}

}  // namespace quenvox
