#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace quenvox::fuzz {

// The input written to a file of this process's own in the temporary folder, for readers that
// take a path. The same file is overwritten by every input and removed when the process exits.
inline QString WriteInputFile(const uint8_t* data, size_t size) {
  struct TemporaryFile {
    QString path;
    ~TemporaryFile() { QFile::remove(path); }
  };
  static const TemporaryFile input{
      QDir::tempPath() +
      QStringLiteral("/quenvox-fuzz-%1.ini").arg(QCoreApplication::applicationPid())};
  QFile file(input.path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
      static_cast<qint64>(size)) {
    std::abort();
  }
  return input.path;
}

}  // namespace quenvox::fuzz
