/*
 * Carries a success count across ticks: init zeroes it, and tick loads it, lets the shared loop
 * run the child, then stores it back.
 */
#include "common/solvane/decorators/RepeatUntilFailure.h"

#include "common/solvane/decorators/repeatloop.h"

namespace slv {

RepeatUntilFailure::RepeatUntilFailure(const nlohmann::json& properties) {
  name = "RepeatUntilFailure";
  title = "Repeat Until Failure";
  parameters = {{"maxLoop", -1}};
  maxLoop = numberProperty(properties, "maxLoop").value_or(-1.0);
}

void RepeatUntilFailure::init(Tick& tick) {
  setNumber(stateMemory(tick), "i", 0);
  Decorator::init(tick);
}

Status RepeatUntilFailure::tick(Tick& tick) {
  if (!child) return ERROR;
  Blackboard::Memory& state = stateMemory(tick);
  double i = numberAt(state, "i");
  // Only SUCCESS counts and repeats. With maxLoop 3 and i at 1, two more successes end the loop.
  const auto last = detail::repeatChild(*child, tick, i, maxLoop, [](Status s) { return s == SUCCESS; });
  setNumber(state, "i", i);
  // Once the limit is used up the child does not run, so later ticks give ERROR until init.
  return last.value_or(ERROR);
}

}  // namespace slv
