#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "core/app.h"
#include "core/text.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "support/print_qt.h"
#include "support/scripted_engine.h"

namespace quenvox::test {

// The main window started offscreen from a temporary program directory, with a scripted engine
// and scripted message boxes.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("skin"));
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    SetProgramDirectory(dir_.path());
  }

  void TearDown() override {
    delete window_.data();
    SetProgramDirectory(QString());
  }

  // config.ini as GBK text; lines are joined with CR LF.
  void WriteConfig(const QString& text) {
    QFile f(path(QStringLiteral("config.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeGbk(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
  }

  MainWindow& Start() {
    window_ = new MainWindow([this](QWidget*) {
      auto engine = std::make_unique<ScriptedEngine>();
      engine_ = engine.get();
      return engine;
    });
    return *window_;
  }

  QString path(const QString& name) const { return dir_.filePath(name); }
  ConfigStore config() const { return ConfigStore(path(QStringLiteral("config.ini"))); }
  MainWindow& window() { return *window_; }
  ScriptedEngine& engine() { return *engine_; }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  QPointer<MainWindow> window_;
  ScriptedEngine* engine_ = nullptr;
};

}  // namespace quenvox::test
