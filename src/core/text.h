#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace quenvox {

// The program's files are GBK text. Inside the program texts are QStrings; bytes are decoded
// and encoded only where they meet a file or the network. GB18030 is used both ways: it is
// byte-identical to GBK for every GBK character and loses nothing for the rest.

// Decodes file or network bytes: UTF-8 when they start with its byte-order mark (the mark is
// dropped), GB18030 otherwise. Invalid sequences become U+FFFD.
QString DecodeText(const QByteArray& bytes);
// Decodes GB18030 bytes (no byte-order mark test).
QString DecodeGbk(const char* data, qsizetype size);
inline QString DecodeGbk(const QByteArray& bytes) {
  return DecodeGbk(bytes.data(), bytes.size());
}
// Decodes UTF-8 bytes. A U+FEFF at their start is kept like any other character: the mark is
// dropped only where a whole file starts with it (DecodeText).
QString DecodeUtf8(const char* data, qsizetype size);
// Bytes that arrive without a declared encoding (stream titles): UTF-8 when valid, else GB18030.
QString DecodeUtf8OrGbk(const QByteArray& bytes);
QByteArray EncodeGbk(QStringView text);

// Whether downloaded bytes are text of ours: UTF-8 with its byte-order mark, or GBK, decoding
// without an invalid sequence. Chinese text in UTF-8 often decodes as GBK too (into other
// characters), while real GBK text is almost never valid UTF-8: bytes without the mark that are
// valid UTF-8 and not plain ASCII are taken for UTF-8, and are not ours.
bool IsOurText(const QByteArray& bytes);

// A title from outside (a stream's title) as one line of plain text: line breaks and tabs between
// characters become one blank; other control characters, terminal escape sequences and those
// that override the direction of text are dropped. Everything else is kept as it is.
QString CleanTitle(QStringView title);

// Length of the GBK form in bytes.
qsizetype TextLength(QStringView text);
// Truncation toward zero; NaN gives 0 and values beyond the range saturate.
qint64 TruncToInt(double x);

}  // namespace quenvox
