#include "online/station_directory.h"

#include <QRandomGenerator>
#include <algorithm>
#include <memory>

#include "core/app_paths.h"
#include "core/background.h"
#include "platform/http.h"

namespace quenvox {
namespace {

// How many published servers one request tries before it gives up.
constexpr int kMaxAttempts = 3;

HttpOptions DirectoryRequest() {
  HttpOptions options;
  options.headers = {ProgramUserAgent()};
  return options;
}

// Whether the body could be the JSON asked for (a list or an object), judged by its first byte,
// so that an error page moves on to another server without parsing anything here.
bool MayBeJson(const std::optional<QByteArray>& body) {
  if (!body) return false;
  for (char c : *body) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '[' || c == '{';
  }
  return false;
}

// The configured server; an empty one when none is set, an invalid one when it is no address.
std::optional<QUrl> ConfiguredServer() {
  const QString text = Config().ReadText(kDirectoryServer);
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") ? url : QUrl();
}

}  // namespace

QString DirectoryProblemText(DirectoryAnswer answer) {
  switch (answer) {
    case DirectoryAnswer::Read:
      return {};
    case DirectoryAnswer::NoAnswer:
      return QStringLiteral("电台目录没有回答：连不上服务器、等待超时或回答太大。请稍后再试。");
    case DirectoryAnswer::NotJson:
      return QStringLiteral("电台目录回答了一个错误页面或无法读懂的内容。请稍后再试。");
    case DirectoryAnswer::WrongShape:
      return QStringLiteral("电台目录的回答不是电台列表。请稍后再试。");
  }
  return {};
}

StationDirectory::StationDirectory(QUrl listHost, QObject* parent)
    : QObject(parent), listHost_(std::move(listHost)) {
  quiet_.setSingleShot(true);
  connect(&quiet_, &QTimer::timeout, this, [this] { Search(pending_); });
}

void StationDirectory::SetQuery(const DirectoryQuery& query) {
  pending_ = query;
  quiet_.start(kSearchQuietMs);
}

void StationDirectory::Search(const DirectoryQuery& query) {
  quiet_.stop();
  query_ = query;
  ++generation_;
  results_.clear();
  lastPageShort_ = false;
  Q_EMIT resultsReplaced();
  RequestPage(0);
}

void StationDirectory::LoadMore() {
  if (loadingPage_ || lastPageShort_ || results_.size() >= kMaxDirectoryStations) return;
  RequestPage(static_cast<int>(results_.size()));
}

void StationDirectory::RequestPage(int offset) {
  loadingPage_ = true;
  Q_EMIT searchingChanged(true);
  const int generation = generation_;
  const DirectoryQuery query = query_;
  Get([query, offset](const QUrl& base) { return DirectorySearchAddress(base, query, offset); },
      [this, generation](std::optional<QByteArray> body) {
        RunInBackground<DirectoryStations>(
            this, [body = std::move(body)] { return ReadDirectoryStations(body); },
            [this, generation](DirectoryStations read) {
              if (generation != generation_) return;  // a newer search is on its way or shown
              loadingPage_ = false;
              Q_EMIT searchingChanged(false);
              if (read.answer != DirectoryAnswer::Read) {
                lastPageShort_ = true;
                Q_EMIT searchFailed(DirectoryProblemText(read.answer));
                return;
              }
              const qsizetype room = kMaxDirectoryStations - results_.size();
              lastPageShort_ = read.stations.size() + read.dropped < kDirectoryPageSize ||
                               read.stations.size() >= room;
              const int first = static_cast<int>(results_.size());
              results_.append(read.stations.mid(0, room));
              Q_EMIT resultsAppended(first);
            });
      });
}

void StationDirectory::LoadFilters() {
  for (DirectoryFilter filter : kDirectoryFilters) {
    bool& asked = choicesAsked_[static_cast<int>(filter)];
    if (asked) continue;
    asked = true;
    const QByteArray path = DirectoryFilterPath(filter).toLatin1();
    Get([path](const QUrl& base) { return DirectoryAddress(base, path); },
        [this, filter](std::optional<QByteArray> body) {
          RunInBackground<DirectoryChoices>(
              this, [filter, body = std::move(body)] { return ReadDirectoryChoices(filter, body); },
              [this, filter](DirectoryChoices read) {
                if (read.answer != DirectoryAnswer::Read) {
                  choicesAsked_[static_cast<int>(filter)] = false;  // asked again next time
                  return;
                }
                Q_EMIT choicesLoaded(filter, read.choices);
              });
        });
  }
}

void StationDirectory::Play(const DirectoryStation& station) {
  auto pending = std::make_shared<std::optional<DirectoryStation>>(station);
  const auto play = [this, pending] {
    if (*pending) Q_EMIT playRequested(*std::exchange(*pending, std::nullopt));
  };
  Get([uuid = station.uuid](const QUrl& base) { return DirectoryClickAddress(base, uuid); },
      [play](std::optional<QByteArray>) { play(); });
  QTimer::singleShot(kClickWaitMs, this, play);
}

void StationDirectory::LookUp(const QStringList& uuids) {
  Get([uuids](const QUrl& base) { return DirectoryByUuidAddress(base, uuids); },
      [this](std::optional<QByteArray> body) {
        RunInBackground<DirectoryStations>(
            this, [body = std::move(body)] { return ReadDirectoryStations(body); },
            [this](DirectoryStations read) { Q_EMIT lookedUp(read); });
      });
}

void StationDirectory::Get(std::function<QUrl(const QUrl&)> address, Done done) {
  if (const std::optional<QUrl> configured = ConfiguredServer()) {
    // A server the user chose is the only one asked; an invalid one is asked nothing.
    HttpGetAsync(configured->isValid() ? address(*configured) : QUrl(), this, std::move(done),
                 DirectoryRequest());
    return;
  }
  WithServers([this, address = std::move(address), done = std::move(done)]() mutable {
    GetFromServers(std::move(address), std::move(done), 0);
  });
}

void StationDirectory::GetFromServers(std::function<QUrl(const QUrl&)> address, Done done,
                                      int attempt) {
  HttpGetAsync(
      address(servers_.first()), this,
      [this, address, done = std::move(done), attempt](std::optional<QByteArray> body) mutable {
        if (MayBeJson(body) || attempt + 1 >= std::min<qsizetype>(kMaxAttempts, servers_.size())) {
          done(std::move(body));
          return;
        }
        // This server gave nothing usable: the next one is asked, now and first from now on.
        servers_.move(0, servers_.size() - 1);
        GetFromServers(std::move(address), std::move(done), attempt + 1);
      },
      DirectoryRequest());
}

void StationDirectory::WithServers(std::function<void()> next) {
  if (!servers_.isEmpty()) {
    next();
    return;
  }
  // The list is asked for while someone waits for it.
  const bool asked = !waitingForServers_.isEmpty();
  waitingForServers_.append(std::move(next));
  if (asked) return;
  HttpGetAsync(
      DirectoryAddress(listHost_, "/json/servers"), this,
      [this](std::optional<QByteArray> body) {
        QList<QUrl> servers = ReadDirectoryServers(body, listHost_);
        std::shuffle(servers.begin(), servers.end(), *QRandomGenerator::global());
        // Without the list, the host that lists the servers is one itself.
        servers_ = servers.isEmpty() ? QList<QUrl>{listHost_} : servers;
        for (const auto& waiting : std::exchange(waitingForServers_, {})) waiting();
      },
      DirectoryRequest());
}

}  // namespace quenvox
