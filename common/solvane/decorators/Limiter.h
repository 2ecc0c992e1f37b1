#pragma once
// Runs its child while the child has completed (SUCCESS or FAILURE) fewer than "maxLoop" times
// (default 1) since init, then gives FAILURE without running it; a "maxLoop" below 0 sets no
// limit. The count is "i" in the node-state store.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Limiter : public Decorator {
 public:
  explicit Limiter(const nlohmann::json& properties = nlohmann::json::object());
  void init(Tick& tick) override;
  Status tick(Tick& tick) override;

  double maxLoop = 1;
};

}  // namespace slv
