#pragma once
// A hit rectangle on a node object: (-w/2, -h/2) + offset to (w/2, h/2) + offset in the node's own
// plane, tested against screen points (pixels from the screen centre, y up).
#include <optional>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/virtualnode.h"

class BindRectNode {
 public:
  // Attaches a new bind-rectangle component to the node's scene node and stores it on the node
  // object as _bindbox (replacing any earlier one there). The node object must outlive this one.
  BindRectNode(VirtualNode& rootnode, const glm::vec2& size, std::optional<glm::vec2> offset = std::nullopt);

  // As the node object's current _bindbox answers.
  bool isInBound(const glm::vec2& pt) const;

  VirtualNode* _node;
};
