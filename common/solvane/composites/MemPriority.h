#pragma once
// A priority that resumes at the child that was running: the position is kept as "runningChild"
// (from 1; 0 for none) in the node-state store.
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

class MemPriority : public Composite {
 public:
  explicit MemPriority(const nlohmann::json& properties = nlohmann::json::object());
  void init(Tick& tick) override;
  Status tick(Tick& tick) override;
};

}  // namespace slv
