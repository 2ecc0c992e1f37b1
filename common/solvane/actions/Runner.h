/*
 * Holds a MemSequence or MemPriority at its place: they remember it and resume here.
 */
#pragma once
// Always RUNNING.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class Runner : public Action {
 public:
  explicit Runner(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
