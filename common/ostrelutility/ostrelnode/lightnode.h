#pragma once
// A light object: a transform node with a light component of the type given.
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/light.h"

class LightNode : public TransNode {
 public:
  explicit LightNode(platform::LightType type);

  void SetColor(const glm::vec4& color);
  void SetLocalDirection(const glm::vec3& direction);
  void SetRange(double range);
  void SetLightAngle(double angle);
  void EnableShadowCaster();
  void DisableShadowCaster();

  std::shared_ptr<platform::LightComponent> light;
};
