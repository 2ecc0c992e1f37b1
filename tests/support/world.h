#pragma once
// A fresh engine and script state per test, current on the test's thread, with the log captured.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

namespace testsupport {

class World {
 public:
  explicit World(platform::PlatformSwitches switches = platform::PlatformSwitches::desktop())
      : engine_(std::make_unique<platform::Engine>(switches)),
        state_(std::make_unique<platform::ScriptState>(*engine_)),
        scope_(std::make_unique<platform::StateScope>(*state_)) {}
  ~World() {
    // The state goes first: its modules may still log or reach the engine while torn down.
    scope_.reset();
    state_.reset();
  }

  platform::Engine& engine() { return *engine_; }
  platform::ScriptState& state() { return *state_; }
  platform::LogSink& log() { return engine_->log(); }

 private:
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::ScriptState> state_;
  std::unique_ptr<platform::StateScope> scope_;
};

}  // namespace testsupport
