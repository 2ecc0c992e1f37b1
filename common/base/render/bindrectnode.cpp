/*
 * Lays a hit rectangle around a node's origin, shifted by the offset: size (40, 20) with offset
 * (5, 0) spans (-15, -10) to (25, 10).
 */
#include "common/base/render/bindrectnode.h"

#include "platform/engine/bind.h"

BindRectNode::BindRectNode(VirtualNode& rootnode, const glm::vec2& size, std::optional<glm::vec2> offset)
    : _node(&rootnode) {
  auto rect = platform::BindRectComponent::create();
  rootnode.node->AttachComponent(rect);
  rootnode._bindbox = rect;
  const glm::vec2 o = offset.value_or(glm::vec2(0.0f));
  rect->SetBindRect(platform::Rect(-size / 2.0f + o, size / 2.0f + o));
}

// Without a box on the node every point counts as a miss.
bool BindRectNode::isInBound(const glm::vec2& pt) const { return _node->_bindbox && _node->_bindbox->isInBound(pt); }
