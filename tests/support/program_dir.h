#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "support/gbk_file.h"

namespace quenvox::test {

// A temporary program directory whose config.ini holds what a test writes (GBK, CR LF); the
// program's paths point into it while the fixture lives.
class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    SetProgramDirectory(dir_.path());
    BuildAppPaths();
  }
  void TearDown() override {
    SetProgramDirectory(QString());
    ClearAppPaths();
  }

  QString configPath() const { return dir_.filePath(QStringLiteral("config.ini")); }
  // Replaces config.ini with `text`; empty: no file at all.
  void WriteConfig(const QString& text) {
    QFile::remove(configPath());
    if (!text.isEmpty()) WriteGbkFile(configPath(), text);
  }
  QByteArray ConfigBytes() const {
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

}  // namespace quenvox::test
