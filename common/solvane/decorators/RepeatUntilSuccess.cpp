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
  setStateNumber(tick, "i", 0);
  Decorator::init(tick);
}

Status RepeatUntilSuccess::tick(Tick& tick) {
  if (!child) return ERROR;
  double i = stateNumber(tick, "i");
  const auto last = detail::repeatChild(*child, tick, i, maxLoop, [](Status s) { return s == FAILURE; });
  setStateNumber(tick, "i", i);
  return last.value_or(ERROR);
}

}  // namespace slv
