#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/program.h"
#include "core/app_paths.h"
#include "core/text.h"
#include "support/controls.h"
#include "support/gbk_file.h"
#include "support/print_qt.h"
#include "support/program_probe.h"
#include "support/scripted_engine.h"
#include "widgets/prompt.h"

namespace quenvox::test {

// The whole program started offscreen from a temporary program directory, with a scripted
// engine and scripted message boxes.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("skin"));
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    SetProgramDirectory(dir_.path());
  }

  void TearDown() override {
    program_.reset();
    SetProgramDirectory(QString());
  }

  void WriteConfig(const QString& text) { WriteGbkFile(path(QStringLiteral("config.ini")), text); }

  MainWindow& Start() {
    program_ = std::make_unique<Program>([this](QWidget*) {
      auto engine = std::make_unique<ScriptedEngine>();
      engine_ = engine.get();
      return engine;
    });
    return program_->mainWindow();
  }
  void Stop() { program_.reset(); }
  // Starts with this config.ini (empty: none at all).
  MainWindow& StartWith(const QString& config) {
    QFile::remove(path(QStringLiteral("config.ini")));
    if (!config.isEmpty()) WriteConfig(config);
    return Start();
  }

  // Shows the main window; the station list window follows it once the main window is mapped.
  void ShowWindows() {
    window().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists().isVisible(); }, 5000));
  }

  QString path(const QString& name) const { return dir_.filePath(name); }
  ConfigStore config() const { return ConfigStore(path(QStringLiteral("config.ini"))); }
  ProgramProbe program() { return ProgramProbe(*program_); }
  MainWindow& window() { return program_->mainWindow(); }
  StationListWindow& lists() { return program().stationListWindow(); }
  ScriptedEngine& engine() { return *engine_; }
  // A control of the main window or of the station list window by its design name.
  template <typename T = QWidget>
  T& control(const QString& name) {
    return Control<T>(window(), name);
  }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  std::unique_ptr<Program> program_;
  ScriptedEngine* engine_ = nullptr;
};

}  // namespace quenvox::test
