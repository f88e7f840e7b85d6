#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace quenvox {

// Downloads a page of the vendor web server ("/ombrel/2.htm") without waiting. `done` runs once on
// the GUI thread with the page as HTML text, or with a short notice when it cannot be fetched or
// is larger than 2 MiB; not at all when `context` is destroyed first.
void FetchInfoPage(const QString& path, QObject* context, std::function<void(QString)> done);

// The information pages shown over the video area: only the page asked for last is shown,
// whichever answer arrives last. GUI thread only.
class InfoPages : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Asks for a page of the vendor web server ("/ombrel/2.htm").
  void Show(const QString& path);
  // A link of the page shown opens in the web browser, and only an http or https one; a relative
  // link is taken on the vendor web server, beside the page.
  void OpenLink(const QUrl& link) const;

 Q_SIGNALS:
  // The page asked for last, as HTML text (or a short notice when it cannot be fetched).
  void pageLoaded(const QString& html);

 private:
  int request_ = 0;  // counts the pages asked for
  QString path_;     // the page asked for last
};

}  // namespace quenvox
