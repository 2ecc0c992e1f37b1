#pragma once
// Runs its child again after each completion (SUCCESS or FAILURE) while the completions since init,
// "i" in the node-state store, stay below "maxLoop"; gives the child's last status of the tick, or
// SUCCESS when it did not run. Without a limit (below 0) the child completes at most once a tick.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Repeater : public Decorator {
 public:
  explicit Repeater(const nlohmann::json& properties = nlohmann::json::object());
  void init(Tick& tick) override;
  Status tick(Tick& tick) override;

  double maxLoop = -1;
};

}  // namespace slv
