/*
 * Makes a Sequence stop here, while a Priority goes on to its next child.
 */
#pragma once
// Always FAILURE.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Failer : public Action {
 public:
  explicit Failer(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
