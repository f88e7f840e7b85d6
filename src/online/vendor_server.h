#pragma once

#include <QByteArray>
#include <QStringView>
#include <QUrl>

namespace quenvox {

// The beginning of the vendor web server's own error page; a download that holds it is the
// server saying it has no such file.
inline constexpr char kHtmlErrorMarker[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN";

// The address of a path ("/ombrel/radio.ini") on the vendor web server named by main/Server.
QUrl VendorUrl(QStringView path);

// A download worth storing: not empty, its first byte not zero, and not the error page. The
// text tests look only at the bytes before the first zero byte.
bool IsUsableDownload(const QByteArray& body);

}  // namespace quenvox
