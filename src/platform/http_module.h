#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/http.h"

class QObject;

namespace quenvox {

using HttpDone = std::function<void(std::optional<QByteArray>)>;

// The network module's entry (the only code that links the network library, loaded on the first
// request). Starts a GET whose result goes to `done` once, from the event loop, and returns the
// request. Deleting the request abandons it: `done` is not called then. Returns nullptr, without
// calling `done`, for an address that is not http/https.
using StartHttpGetFunction = QObject* (*)(const QUrl& url, const HttpOptions& options,
                                          HttpDone done);
inline constexpr char kStartHttpGetSymbol[] = "QuenvoxStartHttpGet";

}  // namespace quenvox
