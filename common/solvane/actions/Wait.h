#pragma once
// RUNNING until more than "milliseconds" have passed on the calendar clock (whole seconds) since
// its first tick with this blackboard, then SUCCESS on every tick. The start is kept in the
// blackboard's node memory, shared by every person of a scope.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Wait : public Action {
 public:
  explicit Wait(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;

  // Seconds.
  double endTime = 0;
};

}  // namespace slv
