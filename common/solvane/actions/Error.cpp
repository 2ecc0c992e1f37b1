/*
 * A leaf that ends with ERROR whatever the tick holds.
 */
#include "common/solvane/actions/Error.h"

namespace slv {

Error::Error(const nlohmann::json&) { name = "Error"; }

Status Error::tick(Tick&) { return ERROR; }

}  // namespace slv
