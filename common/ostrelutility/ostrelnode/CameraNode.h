#pragma once
// A camera object of the node toolkit: it owns a scene node of the engine's scene with a transform
// component and a camera component, and forwards the camera operations to the component.
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/engine/scene.h"

class CameraNode {
 public:
  // Makes the scene node in the current engine's scene, then the transform and camera components.
  CameraNode();
  virtual ~CameraNode() = default;
  CameraNode(const CameraNode&) = delete;
  CameraNode& operator=(const CameraNode&) = delete;

  // With both n and f: the engine's four-argument form (r, a, n, f). Otherwise the two-argument
  // form with (r, a) unchanged, which takes them as near and far.
  void CreatePerspectiveProjection(double r, double a, std::optional<double> n = std::nullopt,
                                   std::optional<double> f = std::nullopt);
  void LookAt(const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up);
  // The engine's result: false when the projection cannot make matrices.
  bool Recalculate();
  void Activate();

  platform::SceneNode* node = nullptr;
  std::shared_ptr<platform::TransformComponent> trans;
  std::shared_ptr<platform::CameraComponent> camera;
};
