#include "core/config_store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "core/ini.h"

namespace quenvox {
namespace {

// The ASCII characters of a trimmed text up to the first one that is not.
std::string AsciiPrefix(QStringView text) {
  const QStringView t = text.trimmed();
  std::string out;
  for (QChar c : t) {
    if (c.unicode() >= 0x80) break;
    out.push_back(static_cast<char>(c.unicode()));
  }
  return out;
}

}  // namespace

int ToInt(QStringView text) {
  const std::string s = AsciiPrefix(text);
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // std::from_chars accepts a leading minus but no plus.
  if (first != last && *first == '+') ++first;
  long long value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large even for long long: value was not set, so the sign alone picks the limit.
    return (first != last && *first == '-') ? std::numeric_limits<int>::min()
                                            : std::numeric_limits<int>::max();
  }
  if (ec != std::errc()) return 0;
  // "3000000000" fits long long but not int, and becomes 2147483647.
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

double ToNumber(QStringView text) {
  const std::string s = AsciiPrefix(text);
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (first != last && *first == '+') ++first;
  // Only digits may start a number here: no "inf" or "nan".
  const char* digit = (first != last && *first == '-') ? first + 1 : first;
  if (digit == last || !(std::isdigit(static_cast<unsigned char>(*digit)) || *digit == '.')) {
    return 0;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Unlike ToInt, a number out of range does not saturate: "1e999" gives 0.
  return ec == std::errc() ? value : 0;
}

QString ConfigStore::ReadText(QStringView section, QStringView key) const {
  return ini::ReadFileValue(path_, section, key);
}

void ConfigStore::WriteText(QStringView section, QStringView key, QStringView value) const {
  Report(ini::WriteFileValue(path_, section, key, value));
}

void ConfigStore::Report(WriteError error) const {
  if (error != WriteError::None) WriteFailures::instance().Report(path_, error);
}

// The old entries are read from the same reading of the file as the write's, and the shift is one
// write: a write is on the disk when it returns, which takes milliseconds, and a slow disk made
// five of them a pause.
void ConfigStore::PushHistory(QStringView address) const {
  Report(ini::WriteFileValues(path_, keys::kNotelist, [address](const QByteArray& old) {
    ini::KeyValues shifted;
    for (int n = keys::kHistorySize - 1; n >= 1; --n) {
      shifted.append(
          {QString::number(n + 1), ini::ReadValue(old, keys::kNotelist, QString::number(n))});
    }
    shifted.append({QStringLiteral("1"), address.toString()});
    return shifted;
  }));
}

}  // namespace quenvox
