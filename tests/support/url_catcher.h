#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace quenvox::test {

// While it exists, every address the program hands to the web browser (QDesktopServices) with one
// of these schemes is recorded instead of opened.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher() {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlCatcher() override {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  QList<QUrl> opened;

 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url; }

 private:
  const QStringList schemes_{QStringLiteral("http"), QStringLiteral("https"),
                             QStringLiteral("file"), QStringLiteral("javascript")};
};

}  // namespace quenvox::test
