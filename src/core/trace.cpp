#include "core/trace.h"

#include <QFile>
#include <QString>
#include <memory>

namespace quenvox {

void Trace(QStringView what, QStringView text) {
  static const std::unique_ptr<QFile> file = [] {
    const QString path = qEnvironmentVariable("QUENVOX_TRACE");
    if (path.isEmpty()) return std::unique_ptr<QFile>();
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) f.reset();
    return f;
  }();
  if (!file) return;
  QString line = what.toString() + u'\t' + text.toString();
  line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
  file->write((line + u'\n').toUtf8());
}

}  // namespace quenvox
