#pragma once
// Logs its "content" property, read at each tick, and succeeds; without one it logs nothing.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Loger : public Action {
 public:
  explicit Loger(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
