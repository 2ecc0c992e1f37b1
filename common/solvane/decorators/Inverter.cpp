/*
 * Runs the child once per tick and maps its result, keeping no state; a missing child gives ERROR.
 */
#include "common/solvane/decorators/Inverter.h"

namespace slv {

Inverter::Inverter(const nlohmann::json&) { name = "Inverter"; }

Status Inverter::tick(Tick& tick) {
  if (!child) return ERROR;
  const Status s = child->_execute(tick);
  if (s == SUCCESS) return FAILURE;
  if (s == FAILURE) return SUCCESS;
  return s;
}

}  // namespace slv
