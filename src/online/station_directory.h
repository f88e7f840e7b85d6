#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

#include "core/config_store.h"
#include "online/directory_reader.h"

namespace quenvox {

// The directory's base address ("http://127.0.0.1:8080"); empty: one of the servers the
// directory publishes, chosen at random.
inline constexpr ConfigKey kDirectoryServer{u"Directory", u"Server"};
// The host that lists the directory's servers (/json/servers), and is one of them.
inline constexpr char kDirectoryListHost[] = "https://all.api.radio-browser.info";

// Milliseconds of quiet after the last change of the query before it is searched.
inline constexpr int kSearchQuietMs = 300;
// The longest a click waits for the directory's count before the station plays anyway.
inline constexpr int kClickWaitMs = 800;

// What went wrong with an answer, in the listener's words; empty for one that read.
QString DirectoryProblemText(DirectoryAnswer answer);

// Talks to the public station directory: every request with the program's User-Agent, to the
// configured server or to the published ones (one chosen at random, the next tried when one
// gives nothing). Answers are read on a worker thread. GUI thread only.
class StationDirectory : public QObject {
  Q_OBJECT

 public:
  // `listHost` lists the servers to ask when config.ini names none.
  explicit StationDirectory(QUrl listHost = QUrl(QString::fromLatin1(kDirectoryListHost)),
                            QObject* parent = nullptr);

  // The query changed: it is searched once it has stayed the same for kSearchQuietMs.
  void SetQuery(const DirectoryQuery& query);
  // Searches at once; the results of any earlier search that still arrive are dropped.
  void Search(const DirectoryQuery& query);
  // The next page of the results shown, unless one is loading or the last was short.
  void LoadMore();
  // The four filter lists, once per run (again only after one failed).
  void LoadFilters();
  // Counts the click with the directory, then asks for the station to play (playRequested) at
  // its own address: once the count is answered, or after kClickWaitMs, whichever is first.
  void Play(const DirectoryStation& station);
  // Asks for the stations of the ids in one request (lookedUp).
  void LookUp(const QStringList& uuids);

  const QList<DirectoryStation>& results() const { return results_; }

 Q_SIGNALS:
  void resultsReplaced();
  // The results from row `first` on arrived for the same search.
  void resultsAppended(int first);
  // A search or a page of it failed: the words to show.
  void searchFailed(const QString& problem);
  void searchingChanged(bool searching);
  void choicesLoaded(DirectoryFilter filter, const QList<DirectoryChoice>& choices);
  void playRequested(const DirectoryStation& station);
  void lookedUp(const DirectoryStations& read);

 private:
  using Done = std::function<void(std::optional<QByteArray>)>;
  // GETs the address made for a server: the configured one, or the published ones in turn until
  // one answers with something that may be JSON (at most kMaxAttempts of them).
  void Get(std::function<QUrl(const QUrl&)> address, Done done);
  void GetFromServers(std::function<QUrl(const QUrl&)> address, Done done, int attempt);
  void WithServers(std::function<void()> next);
  void RequestPage(int offset);

  QUrl listHost_;
  QTimer quiet_;
  DirectoryQuery pending_;
  DirectoryQuery query_;
  int generation_ = 0;  // of the search whose results are shown
  bool loadingPage_ = false;
  bool lastPageShort_ = true;
  QList<DirectoryStation> results_;
  std::array<bool, 4> choicesAsked_{};
  QList<QUrl> servers_;  // the published servers in the order to try them; filled once
  QList<std::function<void()>> waitingForServers_;
};

}  // namespace quenvox
