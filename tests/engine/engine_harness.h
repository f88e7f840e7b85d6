#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/media_engine.h"
#include "fixtures/loopback_server.h"
#include "support/media_files.h"
#include "support/print_qt.h"

// The engine module's one export; the engine tests link the module directly.
extern "C" quenvox::MediaEngine* QuenvoxCreateEngine(const quenvox::EngineOptions& options);

namespace quenvox::test {

// Deadlines are bounds for a loaded machine, not timings.
inline constexpr int kStartDeadlineMs = 20000;

inline EngineOptions testEngineOptions() {
  EngineOptions options;
  options.audioOutput = QStringLiteral("null");
  options.videoOutput = QStringLiteral("null");
  options.networkTimeoutSeconds = 3;
  options.reconnectFirstDelayMs = 200;
  options.reconnectMaxDelayMs = 1000;
  return options;
}

// Spins the event loop until `done` holds or the deadline passes.
template <typename Predicate>
bool waitFor(Predicate done, int deadlineMs = kStartDeadlineMs) {
  return QTest::qWaitFor(done, deadlineMs);
}

// Waits until the engine is in `state` (a state it stays in, not a passing one).
inline bool reaches(const MediaEngine& engine, int state, int deadlineMs = kStartDeadlineMs) {
  return waitFor([&] { return engine.playState() == state; }, deadlineMs);
}

// What an engine reported, in order; the handlers only record.
struct EngineEventLog {
  std::vector<int> states;  // playState() when each statusChange arrived
  std::vector<int> openStates;
  std::vector<bool> fullScreens;

  void attach(MediaEngine& engine) {
    engine.setEvents({
        .openStateChange = [this](int state) { openStates.push_back(state); },
        .statusChange = [this, &engine] { states.push_back(engine.playState()); },
        .fullScreenChange = [this](bool on) { fullScreens.push_back(on); },
    });
  }
  bool saw(int state) const { return std::ranges::find(states, state) != states.end(); }
  size_t count(int state) const { return std::ranges::count(states, state); }
  void clear() { *this = {}; }
};

// Shares one loopback server per test suite (ctest runs each test in a process of its own).
class EngineTestBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<LoopbackServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(server_->isRunning());
    ASSERT_TRUE(server_->reset());
  }

  static LoopbackServer& server() { return *server_; }
  static QString url(const QString& path) { return server_->url(path); }

 private:
  static inline std::unique_ptr<LoopbackServer> server_;
};

}  // namespace quenvox::test
