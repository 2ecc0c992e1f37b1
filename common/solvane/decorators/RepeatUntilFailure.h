#pragma once
// Runs its child again after each SUCCESS while the successes since init, "i" in the node-state
// store, stay below "maxLoop"; gives the child's last status of the tick, or ERROR when it did not
// run. Without a limit (below 0) the child succeeds at most once a tick.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class RepeatUntilFailure : public Decorator {
 public:
  explicit RepeatUntilFailure(const nlohmann::json& properties = nlohmann::json::object());
  void init(Tick& tick) override;
  Status tick(Tick& tick) override;

  double maxLoop = -1;
};

}  // namespace slv
