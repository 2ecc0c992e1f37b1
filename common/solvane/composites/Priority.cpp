/*
 * Starts at the first child on each tick, so an earlier child can take over from a running one.
 */
#include "common/solvane/composites/Priority.h"

namespace slv {

Priority::Priority(const nlohmann::json&) { name = "Priority"; }

Status Priority::tick(Tick& tick) {
  for (BaseNode* c : children) {
    const Status s = c->_execute(tick);
    if (s != FAILURE) return s;
  }
  return FAILURE;
}

}  // namespace slv
