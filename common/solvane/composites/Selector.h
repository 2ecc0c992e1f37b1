#pragma once
// Runs every child once, in order, whatever their statuses, and gives the least of them in the
// order scopes combine statuses (SUCCESS, FAILURE, RUNNING, ERROR); SUCCESS without children.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Selector : public Composite {
 public:
  explicit Selector(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
