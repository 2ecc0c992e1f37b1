/*
 * Carries a flat rectangle through its node's world transform and tests points against the upright
 * bounds of the result, so a turned rectangle is also hit just outside its slanted edges.
 */
#include "platform/engine/bind.h"

#include <glm/vec4.hpp>

#include "platform/engine/node_world.h"

namespace platform {

Rect BindRectComponent::screenRect() const {
  if (!node()) return rect_;
  const glm::mat4 world = worldTransformOf(*node());
  const glm::vec2 corners[4] = {rect_.min, {rect_.max.x, rect_.min.y}, {rect_.min.x, rect_.max.y}, rect_.max};
  glm::vec2 lo(0.0f), hi(0.0f);
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 p(world * glm::vec4(corners[i], 0.0f, 1.0f));
    // The first corner seeds both bounds; starting from the zero vectors would stretch the result
    // to the origin.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return Rect(lo, hi);
}

bool BindRectComponent::isInBound(const glm::vec2& point) const {
  if (!node()) return false;
  return screenRect().contains(point);
}

}  // namespace platform
