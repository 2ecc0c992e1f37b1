/*
 * The mirror of RepeatUntilFailure: the count kept between init and the ticks is of failures, and
 * the shared loop does the repeating.
 */
#include "common/solvane/decorators/RepeatUntilSuccess.h"

#include "common/solvane/decorators/repeatloop.h"

namespace slv {

RepeatUntilSuccess::RepeatUntilSuccess(const nlohmann::json& properties) {
  name = "RepeatUntilSuccess";
  title = "Repeat Until Success";
  parameters = {{"maxLoop", -1}};
  maxLoop = numberProperty(properties, "maxLoop").value_or(-1.0);
}

void RepeatUntilSuccess::init(Tick& tick) {
  setNumber(stateMemory(tick), "i", 0);
  Decorator::init(tick);
}

Status RepeatUntilSuccess::tick(Tick& tick) {
  if (!child) return ERROR;
  Blackboard::Memory& state = stateMemory(tick);
  double i = numberAt(state, "i");
  // FAILURE is the status that asks for another run; SUCCESS, RUNNING or ERROR ends the loop and
  // becomes the result.
  const auto last = detail::repeatChild(*child, tick, i, maxLoop, [](Status s) { return s == FAILURE; });
  setNumber(state, "i", i);
  // Empty when the child did not run, as with maxLoop 0 or a count already at the limit.
  return last.value_or(ERROR);
}

}  // namespace slv
