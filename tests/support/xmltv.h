#pragma once

#include <zlib.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quenvox::test {

// gzip of `head`, then `filler` repeated until `size` bytes in all, then `tail`: a big guide (or
// a gzip bomb) without holding its text at once.
inline QByteArray Gzip(const QByteArray& head, const QByteArray& filler = {}, qint64 size = 0,
                       const QByteArray& tail = {}) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray out;
  QByteArray buffer(256 * 1024, Qt::Uninitialized);
  auto feed = [&](const QByteArray& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(buffer.constData(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(head, Z_NO_FLUSH);
  QByteArray block;
  if (!filler.isEmpty()) {
    while (block.size() < 1024 * 1024) block += filler;
  }
  for (qint64 left = size - head.size() - tail.size(); left > 0; left -= block.size()) {
    feed(left >= block.size() ? block : block.left(left), Z_NO_FLUSH);
  }
  feed(tail, Z_FINISH);
  deflateEnd(&stream);
  return out;
}

// An XMLTV time with its offset ("20270103200000 +0800") of a UTC time.
inline QByteArray XmltvTime(const QDateTime& utc, int offsetMinutes) {
  const QDateTime local = utc.toUTC().addSecs(offsetMinutes * 60);
  const int magnitude = std::abs(offsetMinutes);
  return (local.toString(QStringLiteral("yyyyMMddHHmmss")) +
          QStringLiteral(" %1%2%3")
              .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
              .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
              .arg(magnitude % 60, 2, 10, QLatin1Char('0')))
      .toLatin1();
}

// One <programme> element.
inline QByteArray XmltvProgramme(const QByteArray& channel, const QByteArray& start,
                                 const QByteArray& stop, const QByteArray& title,
                                 const QByteArray& description = {}) {
  QByteArray element = "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"" +
                       channel + "\"><title lang=\"zh\">" + title + "</title>";
  if (!description.isEmpty()) element += "<desc lang=\"zh\">" + description + "</desc>";
  return element + "</programme>\n";
}

}  // namespace quenvox::test
