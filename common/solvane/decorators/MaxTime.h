#pragma once
// Runs its child until more than "maxTime" milliseconds have passed on the calendar clock (whole
// seconds) since its first tick with this blackboard, then gives FAILURE without running it. The
// start is kept in the blackboard's node memory. Without "maxTime" there is no limit.
#include <optional>

#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class MaxTime : public Decorator {
 public:
  explicit MaxTime(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;

  // Seconds; none without the property.
  std::optional<double> maxTime;
};

}  // namespace slv
