/*
 * Spends an allowance of child completions that init restores and tick counts down across ticks,
 * in the node-state store in force.
 */
#include "common/solvane/decorators/Limiter.h"

namespace slv {

Limiter::Limiter(const nlohmann::json& properties) {
  name = "Limiter";
  title = "Limit <maxLoop> Activations";
  parameters = {{"maxLoop", 1}};
  maxLoop = numberProperty(properties, "maxLoop").value_or(1.0);
}

void Limiter::init(Tick& tick) {
  setNumber(stateMemory(tick), "i", 0);
  Decorator::init(tick);
}

Status Limiter::tick(Tick& tick) {
  if (!child) return ERROR;
  Blackboard::Memory& state = stateMemory(tick);
  const double i = numberAt(state, "i");
  // With maxLoop 2 the counts 0 and 1 let the child run and 2 refuses it; 0 refuses from the
  // start.
  if (maxLoop >= 0 && !(i < maxLoop)) return FAILURE;  // below 0: no limit
  const Status s = child->_execute(tick);
  // RUNNING and ERROR use up nothing.
  if (s == SUCCESS || s == FAILURE) setNumber(state, "i", i + 1);
  return s;
}

}  // namespace slv
