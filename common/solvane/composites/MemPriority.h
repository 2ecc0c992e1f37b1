#pragma once
// A priority that resumes at the child that was running (see MemComposite).
#include <nlohmann/json.hpp>

#include "common/solvane/composites/MemComposite.h"

namespace slv {

class MemPriority : public MemComposite {
 public:
  explicit MemPriority(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
