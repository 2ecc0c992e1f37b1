/*
 * A leaf that never finishes and keeps no state of its own.
 */
#include "common/solvane/actions/Runner.h"

namespace slv {

Runner::Runner(const nlohmann::json&) { name = "Runner"; }

Status Runner::tick(Tick&) { return RUNNING; }

}  // namespace slv
