#pragma once
// Runs the children in order and gives the first status that is not FAILURE; FAILURE when all
// failed or there are none.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Priority : public Composite {
 public:
  explicit Priority(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
