#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "core/text_scan.h"

class QTimer;

namespace quenvox {

// One advertisement: the link's caption and the address it opens.
struct AdEntry {
  QString title;
  QString address;
};

// The advertisement list file (data/ad.ini). Every line (lines end at CR LF only) that holds "="
// is an entry, in file order and whatever section it stands in: its title is the text before the
// first "=", as it stands; its address is what the INI reading gives for the title as a key of
// section AD (the first such key; usually none for a line of another section). The entries are
// found in one pass; an entry's title is decoded and its address looked up (one pass over
// section AD) when the entry is asked for, so a rotation, which shows one entry, costs two passes
// over the file whatever its size.
class AdList {
 public:
  explicit AdList(QByteArray file);
  // A missing or unreadable file gives an empty list.
  static AdList Read(const QString& path);

  qsizetype size() const { return static_cast<qsizetype>(titles_.size()); }
  AdEntry at(qsizetype i) const;

 private:
  TextScanner file_;
  std::vector<TextSpan> titles_;
};

// Where the link goes in a client area of cw x ch pixels: at the bottom, centred, 6 pixels wide
// for every byte of its caption's GBK form; an empty caption gives width 0.
QRect PlaceAdLink(int cw, int ch, qsizetype captionBytes, int linkHeight);

// Whether downloaded bytes are an advertisement list: text of ours (IsOurText) without control
// characters other than tabs and the CR LF that ends a line, whose first entry has a caption and
// an address in section AD. A web page or binary data is not.
bool IsAdList(const QByteArray& bytes);

// Stores a downloaded advertisement list: only a usable download (IsUsableDownload) that is an
// advertisement list replaces the file, atomically, and only a file that exists. Reports whether
// it was replaced.
bool StoreAdList(const QString& path, const std::optional<QByteArray>& body);

// The rotating advertisement of the station list window. Three timers, named as in the design
// and started together by Start: every 5 s a random entry of the advertisement list
// (Paths().adListPath) is picked and sent out through adChanged; every minute the list is
// downloaded from the vendor web server; after five minutes the downloads stop. Downloads never
// wait on the GUI thread. GUI thread only.
class AdRotator : public QObject {
  Q_OBJECT

 public:
  explicit AdRotator(QObject* parent = nullptr);

  // The first rotation, with the random generator seeded from the clock, then the three timers.
  void Start();
  // Reads the advertisement list anew and sends out one of its entries at random; empty texts when
  // it has none.
  void RotateAd();
  // Fetches /ombrel/AD.ini and stores it (StoreAdList) when it arrives. A call while a download
  // runs does nothing.
  void DownloadAdList();
  void StopAdDownloads();
  bool downloading() const { return downloading_; }

 Q_SIGNALS:
  void adChanged(const QString& title, const QString& address);

 private:
  QTimer* rotationClock_ = nullptr;  // 5000 ms; never stopped
  QTimer* downloadClock_ = nullptr;  // 60000 ms until StopAdDownloads
  QTimer* stopClock_ = nullptr;      // 300000 ms: StopAdDownloads
  QRandomGenerator random_;
  bool downloading_ = false;
};

}  // namespace quenvox
