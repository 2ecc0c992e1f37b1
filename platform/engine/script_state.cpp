/*
 * Keeps one current-state pointer per thread, which StateScope sets and restores and the
 * destructor borrows while services go.
 */
#include "platform/engine/script_state.h"

#include <stdexcept>

namespace platform {

namespace {
thread_local ScriptState* t_current = nullptr;
}

ScriptState::~ScriptState() {
  // Modules may reach currentState() while they are torn down.
  ScriptState* previous = t_current;
  t_current = this;
  clearServices();
  // If this state was current, null is restored instead of a pointer to a destroyed object.
  t_current = previous == this ? nullptr : previous;
}

ScriptState& currentState() {
  if (!t_current) throw std::logic_error("no script state on this thread");
  return *t_current;
}

bool hasCurrentState() { return t_current != nullptr; }

Engine& currentEngine() { return currentState().engine(); }

StateScope::StateScope(ScriptState& state) : previous_(t_current) { t_current = &state; }
StateScope::~StateScope() { t_current = previous_; }

}  // namespace platform
