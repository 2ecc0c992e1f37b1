/*
 * Stores the settings of one light as a scene component and computes nothing from them. The type
 * is fixed at creation, while the other settings start from defaults and can change later. Setters
 * neither check nor normalise, so a reader may meet a direction that is not unit length.
 */
#pragma once
// A light of the scene. Its type, colour, direction, range, cone angle and shadow casting are kept
// as the scripts give them.
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/scene.h"

namespace platform {

enum class LightType { Directional, Point, Spot, Ambient };

class LightComponent : public Component {
 public:
  static std::shared_ptr<LightComponent> create(LightType type) {
    // The constructor is protected, so std::make_shared could not call it; new inside the class
    // can, and the shared_ptr takes ownership at once.
    return std::shared_ptr<LightComponent>(new LightComponent(type));
  }
  std::string_view kind() const override { return "light"; }

  LightType type() const { return type_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  const glm::vec4& GetColor() const { return color_; }
  void SetLocalDirection(const glm::vec3& direction) { direction_ = direction; }
  const glm::vec3& GetLocalDirection() const { return direction_; }
  void SetRange(float range) { range_ = range; }
  float GetRange() const { return range_; }
  void SetLightAngle(float angle) { angle_ = angle; }
  float GetLightAngle() const { return angle_; }
  void EnableShadowCaster() { shadow_ = true; }
  void DisableShadowCaster() { shadow_ = false; }
  bool isShadowCaster() const { return shadow_; }

 protected:
  explicit LightComponent(LightType type) : type_(type) {}

 private:
  LightType type_;
  glm::vec4 color_{1.0f};
  glm::vec3 direction_{0.0f, 0.0f, -1.0f};
  float range_ = 0.0f;
  float angle_ = 0.0f;
  bool shadow_ = false;
};

}  // namespace platform
