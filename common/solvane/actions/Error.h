/*
 * Stops a Sequence or a Priority at its place, as neither goes on after ERROR.
 */
#pragma once
// Always ERROR.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Error : public Action {
 public:
  explicit Error(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
