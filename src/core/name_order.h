#pragma once

#include <QString>
#include <QStringList>

namespace quenvox {

// The order of sorted station and category names: the Chinese collation, so Chinese characters go
// by their pinyin (安 < 北 < 中) and come before Latin letters, which ignore case at first. Names
// the collation holds equal are ordered by character code, so the order is total and every sort of
// the same names agrees.
bool NameLess(const QString& a, const QString& b);
void SortNames(QStringList& names);

}  // namespace quenvox
