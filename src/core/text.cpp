#include "core/text.h"

#include <iconv.h>

#include <QStringDecoder>
#include <cerrno>
#include <cmath>
#include <limits>

namespace quenvox {
namespace {

// One conversion descriptor per direction and thread: opening one costs more than a short
// conversion.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts all of in; an invalid input sequence is replaced by `replacement` and skipped one
  // byte at a time.
  QByteArray convert(const char* in, size_t inLeft, QByteArrayView replacement) {
    QByteArray out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(static_cast<qsizetype>(inLeft * 2 + 16));
    char* src = const_cast<char*>(in);
    size_t used = 0;
    while (inLeft > 0) {
      char* dst = out.data() + used;
      size_t outLeft = static_cast<size_t>(out.size()) - used;
      const size_t rc = iconv(cd_, &src, &inLeft, &dst, &outLeft);
      used = static_cast<size_t>(dst - out.data());
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {  // EILSEQ or EINVAL (a sequence cut off at the end)
        out.resize(static_cast<qsizetype>(used));
        out.append(replacement);
        out.resize(out.size() + static_cast<qsizetype>(inLeft * 2 + 16));
        used += static_cast<size_t>(replacement.size());
        ++src;
        --inLeft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    out.resize(static_cast<qsizetype>(used));
    return out;
  }

 private:
  iconv_t cd_;
};

Iconv& FromGbk() {
  thread_local Iconv cd("UTF-8", "GB18030");
  return cd;
}

Iconv& ToGbk() {
  thread_local Iconv cd("GB18030", "UTF-8");
  return cd;
}

bool IsAscii(const char* data, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
  }
  return true;
}

bool IsUtf8(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);  // the decoder runs when its result is taken
  return !utf8.hasError();
}

bool IsLineBreakOrTab(char16_t c) {
  return (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// C0 and C1 controls, DEL, and the embeddings, overrides and isolates of bidirectional text.
bool IsDropped(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Where the terminal escape sequence that starts with the ESC at `i` ends (ECMA-48): a control
// sequence "ESC [" parameters, intermediates, final; a control string "ESC ]" (or P, X, ^, _) up
// to BEL or "ESC \\"; else intermediates and one final character. A sequence cut off ends the text.
qsizetype EscapeEnd(QStringView s, qsizetype i) {
  const auto in = [&](qsizetype at, char16_t low, char16_t high) {
    return at < s.size() && s[at].unicode() >= low && s[at].unicode() <= high;
  };
  ++i;
  if (i >= s.size()) return i;
  const char16_t kind = s[i].unicode();
  if (kind == u'[') {
    ++i;
    while (in(i, 0x30, 0x3F)) ++i;
    while (in(i, 0x20, 0x2F)) ++i;
    return in(i, 0x40, 0x7E) ? i + 1 : i;
  }
  if (kind == u']' || kind == u'P' || kind == u'X' || kind == u'^' || kind == u'_') {
    for (++i; i < s.size(); ++i) {
      if (s[i] == u'\a') return i + 1;
      if (s[i] == u'\x1B' && i + 1 < s.size() && s[i + 1] == u'\\') return i + 2;
    }
    return i;
  }
  while (in(i, 0x20, 0x2F)) ++i;
  return in(i, 0x30, 0x7E) ? i + 1 : i;
}

}  // namespace

QString DecodeGbk(const char* data, qsizetype size) {
  if (IsAscii(data, size)) return QString::fromLatin1(data, size);
  const QByteArray utf8 =
      FromGbk().convert(data, static_cast<size_t>(size), QByteArrayView("\xEF\xBF\xBD"));
  return DecodeUtf8(utf8.data(), utf8.size());
}

QString DecodeUtf8(const char* data, qsizetype size) {
  // QString::fromUtf8 would drop a leading U+FEFF.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return utf8.decode(QByteArrayView(data, size));
}

QString DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return DecodeUtf8(bytes.data() + 3, bytes.size() - 3);
  return DecodeGbk(bytes);
}

QString DecodeUtf8OrGbk(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? DecodeGbk(bytes) : text;
}

QByteArray EncodeGbk(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  if (IsAscii(utf8.data(), utf8.size())) return utf8;
  // Unpaired surrogates cannot be encoded; they become "?".
  return ToGbk().convert(utf8.data(), static_cast<size_t>(utf8.size()), QByteArrayView("?"));
}

bool IsOurText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return IsUtf8(bytes);
  if (IsAscii(bytes.data(), bytes.size())) return true;
  return !IsUtf8(bytes) && !DecodeGbk(bytes).contains(QChar::ReplacementCharacter);
}

QString CleanTitle(QStringView title) {
  QString clean;
  clean.reserve(title.size());
  bool lineBreak = false;  // since the last character kept
  for (qsizetype i = 0; i < title.size();) {
    const char16_t c = title[i].unicode();
    if (c == 0x1B) {
      i = EscapeEnd(title, i);
      continue;
    }
    ++i;
    if (IsLineBreakOrTab(c)) {
      lineBreak = true;
    } else if (!IsDropped(c)) {
      if (lineBreak && !clean.isEmpty() && !clean.endsWith(u' ') && c != u' ') clean += u' ';
      lineBreak = false;
      clean += QChar(c);
    }
  }
  return clean;
}

qsizetype TextLength(QStringView text) {
  return EncodeGbk(text).size();
}

qint64 TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  constexpr double kMax = 9223372036854775807.0;
  if (x >= kMax) return std::numeric_limits<qint64>::max();
  if (x <= -kMax) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(x));
}

}  // namespace quenvox
