#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quenvox {

// The largest picture file fetched; a longer answer is no logo.
inline constexpr qint64 kMaxLogoBytes = 256 * 1024;
// Logos are kept and handed out at most this many pixels wide and high.
inline constexpr int kLogoSize = 64;

// Reads a logo file's bytes: a picture (PNG, JPEG, GIF, BMP, ICO, WebP, told by its content)
// of at most kMaxLogoBytes and 4096 pixels a side, scaled down to fit kLogoSize. A null image for
// anything else: a page, a broken picture, a picture too large. Pure; any thread.
QImage ReadLogo(const QByteArray& bytes);

// Pictures of stations and channels by their web address (a directory station's favicon, a
// channel's logo): fetched in the background (http/https only, the program's User-Agent, at most
// a few at a time), kept in a cache folder as the files were sent, and in memory once read. An
// address that gives no picture is not asked again in this run, and shows nothing. GUI thread.
class LogoCache : public QObject {
  Q_OBJECT

 public:
  // `folder` holds the cached files (created when first needed).
  explicit LogoCache(QString folder = DefaultFolder(), QObject* parent = nullptr);
  // $XDG_CACHE_HOME/quenvox/logos (~/.cache/quenvox/logos without it).
  static QString DefaultFolder();

  // The logo when it has been read already; otherwise a null image, and the logo is read from
  // the cache folder or fetched (logoReady follows, unless it is no picture).
  QImage Logo(const QString& address);

 Q_SIGNALS:
  void logoReady(const QString& address, const QImage& logo);

 private:
  QString CachePath(const QString& address) const;
  void StartNext();
  void Fetch(const QString& address);
  void Finish(const QString& address, const QImage& logo);

  QString folder_;
  QHash<QString, QImage> logos_;
  QSet<QString> failed_;
  QSet<QString> asked_;  // being read or fetched, or waiting for that
  QStringList waiting_;
  int running_ = 0;
};

}  // namespace quenvox
