/*
 * Passes over failed children, so the first other status ends the tick.
 */
#include "common/solvane/composites/MemPriority.h"

namespace slv {

MemPriority::MemPriority(const nlohmann::json&) { name = "MemPriority"; }

Status MemPriority::tick(Tick& tick) { return resumeChildren(tick, FAILURE); }

}  // namespace slv
