/*
 * Lets a Sequence go on to its next child, while a Priority stops here with SUCCESS.
 */
#pragma once
// Always SUCCESS.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Succeeder : public Action {
 public:
  explicit Succeeder(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
