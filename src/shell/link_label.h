#pragma once

#include <QLabel>

namespace quenvox {

// A hyperlink control: its caption, plain text in the link colour and underlined, opens its
// address in the default web browser when clicked with the left button (OpenInBrowser: only
// http and https addresses, "/..." on the vendor web server). An empty address opens nothing.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& caption = {}, QWidget* parent = nullptr);

  const QString& address() const { return address_; }
  void setAddress(const QString& address) { address_ = address; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString address_;
};

}  // namespace quenvox
