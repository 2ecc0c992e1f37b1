/*
 * Folds the statuses of the children into one with least.
 */
#include "common/solvane/composites/Selector.h"

namespace slv {

Selector::Selector(const nlohmann::json&) { name = "Selector"; }

Status Selector::tick(Tick& tick) {
  // The last in the order, so the first child's status takes its place.
  Status result = ERROR;
  for (BaseNode* c : children) result = least(result, c->_execute(tick));
  return children.empty() ? SUCCESS : result;
}

}  // namespace slv
