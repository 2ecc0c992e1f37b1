/*
 * A leaf that fails without reading the tick or its properties.
 */
#include "common/solvane/actions/Failer.h"

namespace slv {

Failer::Failer(const nlohmann::json&) { name = "Failer"; }

Status Failer::tick(Tick&) { return FAILURE; }

}  // namespace slv
