/*
 * Starts at the first child on each tick, so children that succeeded run again while a later one
 * is RUNNING.
 */
#include "common/solvane/composites/Sequence.h"

namespace slv {

Sequence::Sequence(const nlohmann::json&) { name = "Sequence"; }

Status Sequence::tick(Tick& tick) {
  for (BaseNode* c : children) {
    const Status s = c->_execute(tick);
    if (s != SUCCESS) return s;
  }
  return SUCCESS;
}

}  // namespace slv
