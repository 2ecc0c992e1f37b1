#pragma once
// A render node whose resource is the engine's built-in quad.
#include <string>

#include "common/ostrelutility/ostrelnode/rendernode.h"

class QuadNode : public RenderNode {
 public:
  QuadNode() = default;

  // Queues the material and the built-in quad (made with flip and flat) and creates the resource.
  bool CreateResource(const std::string& material, bool flip = false, bool flat = false);
};
