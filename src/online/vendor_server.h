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

// The vendor's web site, on the vendor web server.
inline constexpr char16_t kSiteHomePath[] = u"/ombrel/index.htm";

// What a link of the program opens in the web browser: an http or https address as it is, and
// an address that begins with "/" on the vendor web server. Anything else (file:, javascript:,
// a bare word, an address without a host) gives an empty URL: it is never opened.
QUrl BrowserUrl(QStringView address);
// Opens BrowserUrl(address) in the default web browser. Reports whether it was handed on.
bool OpenInBrowser(QStringView address);

// A download worth storing: not empty, its first byte not zero, and not the error page. The
// text tests look only at the bytes before the first zero byte.
bool IsUsableDownload(const QByteArray& body);

}  // namespace quenvox
