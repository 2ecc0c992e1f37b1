/*
 * Runs children in order and stores the place of a RUNNING one, so that the next tick skips those
 * before it.
 */
#include "common/solvane/composites/MemComposite.h"

namespace slv {

void MemComposite::init(Tick& tick) {
  setNumber(stateMemory(tick), "runningChild", 0);
  Composite::init(tick);
}

Status MemComposite::resumeChildren(Tick& tick, Status passOn) {
  Blackboard::Memory& state = stateMemory(tick);
  const double r = numberAt(state, "runningChild");
  for (std::size_t i = 0; i < children.size(); ++i) {
    const double position = static_cast<double>(i + 1);
    // With 3 remembered, children 1 and 2 are skipped; 0 skips none, as positions start at 1.
    if (position < r) continue;
    const Status s = children[i]->_execute(tick);
    if (s != passOn) {
      setNumber(state, "runningChild", s == RUNNING ? position : 0);
      return s;
    }
  }
  setNumber(state, "runningChild", 0);
  return passOn;
}

}  // namespace slv
