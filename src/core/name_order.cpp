#include "core/name_order.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace quenvox {

bool NameLess(const QString& a, const QString& b) {
  static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  const int order = collator.compare(a, b);
  return order != 0 ? order < 0 : a < b;
}

void SortNames(QStringList& names) {
  std::sort(names.begin(), names.end(), NameLess);
}

}  // namespace quenvox
