/*
 * A leaf that succeeds without reading the tick or its properties.
 */
#include "common/solvane/actions/Succeeder.h"

namespace slv {

Succeeder::Succeeder(const nlohmann::json&) { name = "Succeeder"; }

Status Succeeder::tick(Tick&) { return SUCCESS; }

}  // namespace slv
