#pragma once
// The child's status with SUCCESS and FAILURE swapped; RUNNING and ERROR pass through.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Inverter : public Decorator {
 public:
  explicit Inverter(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
