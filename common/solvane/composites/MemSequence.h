#pragma once
// A sequence that resumes at the child that was running (see MemComposite).
#include <nlohmann/json.hpp>

#include "common/solvane/composites/MemComposite.h"

namespace slv {

class MemSequence : public MemComposite {
 public:
  explicit MemSequence(const nlohmann::json& properties = nlohmann::json::object());
  Status tick(Tick& tick) override;
};

}  // namespace slv
