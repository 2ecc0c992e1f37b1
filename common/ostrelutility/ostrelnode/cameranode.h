#pragma once
// A camera object: a transform node with a camera component; every camera operation forwards to the
// component. The camera's own position and direction are separate from the node's transform.
#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/geometry.h"
#include "platform/engine/render_target.h"
#include "platform/engine/scene.h"

class CameraNode : public TransNode {
 public:
  CameraNode();

  void AttachRenderTarget(std::shared_ptr<platform::RenderTarget> target);
  // Attaches the post-effect entity of a PostEffect object.
  template <class Effect>
  void AttachPostEffect(Effect& effect) {
    camera->AttachPostEffect(effect.GetPostEffect());
  }
  void Activate();
  void Deactivate();
  void SetSequence(int sequence);
  int GetSequence() const;
  void AddLayerMask(std::uint64_t mask);
  void EraseLayerMask(std::uint64_t mask);
  void CreateRealCameraProjection(double near, double far);
  // With both n and f: the engine's four-argument form (r, a, n, f). Otherwise the two-argument
  // form with (r, a) unchanged, which takes them as near and far.
  void CreatePerspectiveProjection(double r, double a, std::optional<double> n = std::nullopt,
                                   std::optional<double> f = std::nullopt);
  // The same rule for the orthographic projection.
  void CreateOrthographiProjection(double w, double h, std::optional<double> n = std::nullopt,
                                   std::optional<double> f = std::nullopt);
  void LookAt(const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up);
  void SetPosition(const glm::vec3& pos);
  void SetForward(const glm::vec3& forward);
  double GetNear() const;
  double GetFar() const;
  platform::Ray PickRay(const glm::vec2& point) const;
  glm::mat4 GetView() const;
  glm::mat4 GetProject() const;
  glm::mat4 GetViewProj() const;
  bool isVisible(const platform::AABB& box) const;
  glm::vec3 GetForward() const;
  glm::vec3 GetUp() const;
  glm::vec3 GetPosition() const;
  // The engine's result: false when the projection cannot make matrices.
  bool Recalculate();

  std::shared_ptr<platform::CameraComponent> camera;
};
