#pragma once
// One script state owns every global, cache, registry and singleton module of the scripts for its
// life. The thread that runs an entry (and each worker-service thread) has its own current state;
// code reaches it through currentState(). Tests make a fresh one each.
#include "platform/engine/engine.h"
#include "platform/engine/service_registry.h"

namespace platform {

class ScriptState : public ServiceRegistry {
 public:
  explicit ScriptState(Engine& engine) : engine_(engine) {}
  ~ScriptState() override;

  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

// The state current on this thread; throws std::logic_error when there is none.
ScriptState& currentState();
bool hasCurrentState();
Engine& currentEngine();

// Makes a state current on this thread for its scope and restores the previous one after.
class StateScope {
 public:
  explicit StateScope(ScriptState& state);
  ~StateScope();
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  ScriptState* previous_;
};

}  // namespace platform
