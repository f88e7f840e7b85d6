#pragma once

#include <QString>
#include <functional>

class QObject;

namespace quenvox {

// Downloads a page of the vendor web server ("/ombrel/2.htm") without waiting. `done` runs once on
// the GUI thread with the page as HTML text, or with a short notice when it cannot be fetched or
// is larger than 2 MiB; not at all when `context` is destroyed first.
void FetchInfoPage(const QString& path, QObject* context, std::function<void(QString)> done);

}  // namespace quenvox
