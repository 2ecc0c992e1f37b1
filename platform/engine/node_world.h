#pragma once
// The world transform of any scene node: its own transform component's, or, for a node without one,
// the composition of its ancestors' transforms.
#include <glm/mat4x4.hpp>

#include "platform/engine/scene.h"

namespace platform {

inline glm::mat4 worldTransformOf(const SceneNode& node) {
  if (auto t = node.findComponent<TransformComponent>()) return t->GetWorldTransform();
  glm::mat4 world(1.0f);
  for (const SceneNode* p = node.parent(); p; p = p->parent())
    if (auto t = p->findComponent<TransformComponent>()) {
      world = t->GetWorldTransform() * world;
      break;
    }
  return world;
}

}  // namespace platform
