/*
 * Writes one string or number from the node's properties to the log.
 */
#include "common/solvane/actions/Loger.h"

#include "common/core/utility.h"

namespace slv {

// The argument is not read: tick uses the properties member, which BehaviorTree::load fills after
// construction.
Loger::Loger(const nlohmann::json&) { name = "Loger"; }

Status Loger::tick(Tick&) {
  auto it = properties.is_object() ? properties.find("content") : properties.end();
  if (it != properties.end()) {
    if (it->is_string())
      LOG(it->get_ref<const std::string&>());
    else if (it->is_number())
      LOG(it->get<double>());
  }
  return SUCCESS;
}

}  // namespace slv
