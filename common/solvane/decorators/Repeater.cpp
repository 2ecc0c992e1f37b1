/*
 * Repeats the child whichever way it completes, through the shared loop, with a count that init
 * zeroes and each tick resumes.
 */
#include "common/solvane/decorators/Repeater.h"

#include "common/solvane/decorators/repeatloop.h"

namespace slv {

Repeater::Repeater(const nlohmann::json& properties) {
  name = "Repeater";
  title = "Repeater <maxLoop>x";
  parameters = {{"maxLoop", -1}};
  maxLoop = numberProperty(properties, "maxLoop").value_or(-1.0);
}

void Repeater::init(Tick& tick) {
  setNumber(stateMemory(tick), "i", 0);
  Decorator::init(tick);
}

Status Repeater::tick(Tick& tick) {
  if (!child) return ERROR;
  Blackboard::Memory& state = stateMemory(tick);
  double i = numberAt(state, "i");
  // RUNNING or ERROR stops the loop uncounted, so a later tick resumes from the same i.
  const auto last = detail::repeatChild(*child, tick, i, maxLoop, [](Status s) { return s == SUCCESS || s == FAILURE; });
  setNumber(state, "i", i);
  // A used-up repeater gives SUCCESS, where the two repeat-until decorators give ERROR.
  return last.value_or(SUCCESS);
}

}  // namespace slv
