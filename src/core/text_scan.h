#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace quenvox {

// Bytes [begin, end) of a TextScanner's text.
struct TextSpan {
  qsizetype begin = 0;
  qsizetype end = 0;
  qsizetype size() const { return end - begin; }
};

struct TextLine {
  TextSpan text;   // without the line end
  qsizetype next;  // where the following line begins
};

// A text file walked as bytes and decoded only where a caller keeps a part of it. GBK text (the
// default) is walked character by character: a lead byte 0x81-0xFE starts a character of two
// bytes, or of four when the next byte is 0x30-0x39 (GB18030), so a trail byte that looks like
// "[", "]", "\" or a letter is never taken for one. A UTF-8 file (it starts with the byte-order
// mark) is walked byte by byte: every byte of its multi-byte characters is 0x80 or above. In both,
// CR, LF, blanks and "=" are never part of a multi-byte character.
class TextScanner {
 public:
  explicit TextScanner(QByteArray bytes = {});

  qsizetype size() const { return bytes_.size(); }
  char at(qsizetype pos) const { return bytes_.constData()[pos]; }
  // Where the first line begins: after the byte-order mark of a UTF-8 file.
  qsizetype firstLine() const { return utf8_ ? 3 : 0; }

  // The line that begins at pos. A line ends at CR LF, LF or CR.
  TextLine lineAt(qsizetype pos) const;

  // Without the ASCII spaces and tabs at either end.
  TextSpan trimmed(TextSpan s) const {
    const char* data = bytes_.constData();
    while (s.begin < s.end && IsBlank(data[s.begin])) ++s.begin;
    while (s.end > s.begin && IsBlank(data[s.end - 1])) --s.end;
    return s;
  }

  // The size in bytes of the character at pos, which is cut at end: a GBK pair (lead 81-FE,
  // trail 40-7E or 80-FE), a GB18030 quadruple (81-FE 30-39 81-FE 30-39), or one byte for
  // anything else, as the decoder steps over a byte that starts no valid character.
  qsizetype charSize(qsizetype pos, qsizetype end) const {
    const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(bytes_[i]); };
    const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (utf8_ || !lead(byte(pos)) || pos + 1 >= end) return 1;
    const unsigned char n = byte(pos + 1);
    if (digit(n)) {
      return pos + 3 < end && lead(byte(pos + 2)) && digit(byte(pos + 3)) ? 4 : 1;
    }
    return (n >= 0x40 && n <= 0x7E) || (n >= 0x80 && n <= 0xFE) ? 2 : 1;
  }

  // Where the first byte c of s is. c must be a byte no multi-byte character holds: below 0x30,
  // or 0x3A-0x3F (such as "=").
  std::optional<qsizetype> firstOf(TextSpan s, char c) const;
  // Where the last character c of s is.
  std::optional<qsizetype> lastOf(TextSpan s, char c) const;

  QByteArrayView bytes(TextSpan s) const {
    return QByteArrayView(bytes_).sliced(s.begin, s.size());
  }
  // Whether s spells `name` (encoded for this text): ASCII letters in any case, every other
  // character exactly.
  bool nameEquals(TextSpan s, QByteArrayView name) const;

  // Text in this file's encoding, and back.
  QByteArray encode(QStringView text) const;
  QString decode(TextSpan s) const;

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

  QByteArray bytes_;
  bool utf8_;
};

}  // namespace quenvox
