#include "common/solvane/composites/MemSequence.h"

namespace slv {

MemSequence::MemSequence(const nlohmann::json&) { name = "MemSequence"; }

void MemSequence::init(Tick& tick) {
  setNumber(stateMemory(tick), "runningChild", 0);
  Composite::init(tick);
}

Status MemSequence::tick(Tick& tick) {
  Blackboard::Memory& state = stateMemory(tick);
  const double r = numberAt(state, "runningChild");
  for (std::size_t i = 0; i < children.size(); ++i) {
    const double position = static_cast<double>(i + 1);
    if (position < r) continue;
    const Status s = children[i]->_execute(tick);
    if (s != SUCCESS) {
      setNumber(state, "runningChild", s == RUNNING ? position : 0);
      return s;
    }
  }
  setNumber(state, "runningChild", 0);
  return SUCCESS;
}

}  // namespace slv
