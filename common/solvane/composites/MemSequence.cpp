/*
 * Passes over children that succeeded, so the first other status ends the tick.
 */
#include "common/solvane/composites/MemSequence.h"

namespace slv {

MemSequence::MemSequence(const nlohmann::json&) { name = "MemSequence"; }

Status MemSequence::tick(Tick& tick) { return resumeChildren(tick, SUCCESS); }

}  // namespace slv
