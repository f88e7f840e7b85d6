#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "core/text.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "playback/track_navigation.h"
#include "stations/station_selection.h"
#include "support/gbk_file.h"
#include "support/print_qt.h"
#include "support/program_dir.h"
#include "support/scripted_engine.h"
#include "support/station_lists.h"

namespace quenvox::test {

// The playback layer without any window: a scripted engine, the station selection and the three
// controllers, connected as the program connects them, in a temporary program directory.
class PlaybackRig : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    engine_.setEvents({[this](int state) { status_.OnOpenStateChange(state); },
                       [this] { status_.OnStatusChange(); },
                       {}});
  }
  void TearDown() override {
    engine_.setEvents({});
    ProgramDirTest::TearDown();
  }

  // A file of the program directory, GBK text with CR LF line ends.
  void Write(const QString& name, const QString& text) { WriteGbkFile(path(name), text); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  // A product name and the tests' radio and television lists.
  void WriteTestLists() {
    Write(QStringLiteral("config.ini"), QStringLiteral("[Main]\nSoftName=Quenvox"));
    Write(QStringLiteral("data/radio.ini"), kRadioList);
    Write(QStringLiteral("data/tv.ini"), kTvList);
  }
  ConfigStore config() const { return Config(); }

  ScriptedEngine engine_;
  StationSelection selection_;
  PlayerStatus status_{engine_, selection_};
  PlaybackController playback_{engine_, status_};
  TrackNavigator navigator_{engine_, playback_, selection_};
};

}  // namespace quenvox::test
