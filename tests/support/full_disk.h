#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace quenvox::test {

// A small file system of its own (tmpfs) mounted on a folder for the life of the object, so that
// writes meet a real "no space left on device". Needs root; `mounted()` says whether it is there.
class FullDisk {
 public:
  FullDisk(const QString& folder, const char* size = "64k") : folder_(folder) {
    if (geteuid() != 0) return;
    mounted_ =
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder}) == 0;
  }
  ~FullDisk() {
    if (mounted_) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Takes the space that is left.
  void Fill() const {
    QFile filler(folder_ + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(1024, 'x');
    while (filler.write(block) > 0) {
    }
    while (filler.write(block.left(1)) > 0) {
    }
  }

 private:
  QString folder_;
  bool mounted_ = false;
};

}  // namespace quenvox::test
