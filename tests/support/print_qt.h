/*
 * gtest finds PrintTo by argument-dependent lookup, so these overloads sit in Qt's own namespace;
 * each writes a kind-specific form, such as spaced hex for bytes, so a failed comparison shows
 * which value differed.
 */
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QUrl>
#include <ostream>

// Readable failure messages for Qt strings in gtest assertions.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
  *os << "bytes \"" << b.toHex(' ').toStdString() << '"';
}
inline void PrintTo(const QUrl& u, std::ostream* os) {
  *os << "url \"" << u.toString().toStdString() << '"';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "rect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ')';
}
QT_END_NAMESPACE
