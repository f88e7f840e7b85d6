#include "core/text_scan.h"

#include <cstring>
#include <utility>

#include "core/text.h"

namespace quenvox {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where the first CR or LF at or after pos is, or size. Eight bytes are tested at a time: x holds
// a zero byte exactly when (x - 0x01..01) & ~x & 0x80..80 is not zero.
qsizetype LineEndFrom(const char* data, qsizetype pos, qsizetype size) {
  constexpr quint64 kOnes = 0x0101010101010101;
  constexpr quint64 kHighBits = kOnes * 0x80;
  for (; pos + 8 <= size; pos += 8) {
    quint64 word;
    std::memcpy(&word, data + pos, sizeof word);
    const quint64 lf = word ^ (kOnes * '\n');
    const quint64 cr = word ^ (kOnes * '\r');
    if ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits) break;
  }
  while (pos < size && data[pos] != '\n' && data[pos] != '\r') ++pos;
  return pos;
}

}  // namespace

TextScanner::TextScanner(QByteArray bytes)
    : bytes_(std::move(bytes)), utf8_(bytes_.startsWith("\xEF\xBB\xBF")) {}

TextLine TextScanner::lineAt(qsizetype pos) const {
  const char* data = bytes_.constData();
  const qsizetype size = bytes_.size();
  const qsizetype end = LineEndFrom(data, pos, size);
  qsizetype next = end;
  if (next < size && data[next] == '\r') ++next;
  if (next < size && data[next] == '\n' && (next == end || data[end] == '\r')) ++next;
  return {{pos, end}, next};
}

std::optional<qsizetype> TextScanner::firstOf(TextSpan s, char c) const {
  const qsizetype i = bytes(s).indexOf(c);
  if (i < 0) return std::nullopt;
  return s.begin + i;
}

std::optional<qsizetype> TextScanner::lastOf(TextSpan s, char c) const {
  std::optional<qsizetype> last;
  for (qsizetype i = s.begin; i < s.end; i += charSize(i, s.end)) {
    if (at(i) == c) last = i;
  }
  return last;
}

bool TextScanner::nameEquals(TextSpan s, QByteArrayView name) const {
  if (s.size() != name.size()) return false;
  for (qsizetype i = s.begin; i < s.end;) {
    const qsizetype n = charSize(i, s.end);
    const char* a = bytes_.constData() + i;
    const char* b = name.data() + (i - s.begin);
    if (n == 1) {
      if (AsciiLower(*a) != AsciiLower(*b)) return false;
    } else if (std::memcmp(a, b, static_cast<size_t>(n)) != 0) {
      return false;
    }
    i += n;
  }
  return true;
}

QByteArray TextScanner::encode(QStringView text) const {
  return utf8_ ? text.toUtf8() : EncodeGbk(text);
}

QString TextScanner::decode(TextSpan s) const {
  const char* data = bytes_.constData() + s.begin;
  return utf8_ ? DecodeUtf8(data, s.size()) : DecodeGbk(data, s.size());
}

}  // namespace quenvox
