#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "core/text.h"

namespace quenvox::test {

// Writes `text` to `path` as the program's files are: GBK, with CR LF line ends.
inline void WriteGbkFile(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(EncodeGbk(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
}

}  // namespace quenvox::test
