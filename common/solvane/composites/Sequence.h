#pragma once
// Runs the children in order and gives the first status that is not SUCCESS; SUCCESS when all
// succeeded or there are none.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Sequence : public Composite {
 public:
  explicit Sequence(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
