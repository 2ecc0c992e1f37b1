#include "common/solvane/composites/MemSequence.h"

namespace slv {

MemSequence::MemSequence(const nlohmann::json&) { name = "MemSequence"; }

void MemSequence::init(Tick& tick) {
  setStateNumber(tick, "runningChild", 0);
  Composite::init(tick);
}

Status MemSequence::tick(Tick& tick) {
  const double r = stateNumber(tick, "runningChild");
  for (std::size_t i = 0; i < children.size(); ++i) {
    const double position = static_cast<double>(i + 1);
    if (position < r) continue;
    const Status s = children[i]->_execute(tick);
    if (s != SUCCESS) {
      setStateNumber(tick, "runningChild", s == RUNNING ? position : 0);
      return s;
    }
  }
  setStateNumber(tick, "runningChild", 0);
  return SUCCESS;
}

}  // namespace slv
