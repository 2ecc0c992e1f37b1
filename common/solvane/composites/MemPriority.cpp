#include "common/solvane/composites/MemPriority.h"

namespace slv {

MemPriority::MemPriority(const nlohmann::json&) { name = "MemPriority"; }

void MemPriority::init(Tick& tick) {
  setStateNumber(tick, "runningChild", 0);
  Composite::init(tick);
}

Status MemPriority::tick(Tick& tick) {
  const double r = stateNumber(tick, "runningChild");
  for (std::size_t i = 0; i < children.size(); ++i) {
    const double position = static_cast<double>(i + 1);
    if (position < r) continue;
    const Status s = children[i]->_execute(tick);
    if (s != FAILURE) {
      setStateNumber(tick, "runningChild", s == RUNNING ? position : 0);
      return s;
    }
  }
  setStateNumber(tick, "runningChild", 0);
  return FAILURE;
}

}  // namespace slv
