#pragma once
// The engine's draw model, offered as a query. Active cameras draw in ascending sequence (activation
// order among equals); each draws the render objects of its own sequence that have a resource, are
// shown, and, when they have the cull property, meet the camera's view. A camera draws its objects
// back to front: by the depth of their bound box's centre in world space along the camera's forward
// direction, the furthest first; objects at one depth keep the order in which their nodes were made.
#include <vector>

#include "platform/engine/render.h"
#include "platform/engine/scene.h"

namespace platform {

struct DrawnObject {
  SceneNode* node = nullptr;
  RenderComponent* render = nullptr;
  // Distance in front of the camera of the bound box's centre (larger is further back).
  float depth = 0.0f;
  // The bound box carried into world space (a box without extent when the object has none: its
  // node's world position).
  AABB worldBox;
};

struct CameraPass {
  CameraComponent* camera = nullptr;
  int sequence = 0;
  std::vector<DrawnObject> objects;
};

std::vector<CameraPass> drawQuery(const Scene& scene);

// The objects a scene draws, all passes in order.
std::vector<DrawnObject> drawnObjects(const Scene& scene);

}  // namespace platform
