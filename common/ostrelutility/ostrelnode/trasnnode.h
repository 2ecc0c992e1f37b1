#pragma once
// A node object with a transform: local position, scale and rotation and the world values composed
// through the parent chain; on demand a rigid body and a spring joint, each made once.
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "common/ostrelutility/ostrelnode/virtualnode.h"
#include "platform/engine/physics.h"

class TransNode : public VirtualNode {
 public:
  TransNode();

  void SetLocalPosition(const glm::vec3& pos);
  void SetLocalScale(const glm::vec3& scale);
  void SetLocalRotation(const glm::quat& rot);
  glm::vec3 GetLocalPosition() const;
  glm::vec3 GetLocalScale() const;
  glm::quat GetLocalRotation() const;
  glm::mat4 GetWorldTransform() const;
  glm::vec3 GetWorldScale() const;
  glm::vec3 GetWorldPosition() const;

  // Makes the rigid body with (shape, mass) when there is none; later calls change nothing.
  void RigidBodyComponent(std::optional<platform::CollisionShape> shape, float mass);
  // Needs the rigid body (OstrelError "sprint need rigid component" otherwise, nothing changed).
  // Makes the joint and connects it to `other`'s scene node, with the anchor when given; later
  // calls change nothing.
  void SpringJointComponent(VirtualNode& other, std::optional<glm::vec3> anchor = std::nullopt);

  std::shared_ptr<platform::TransformComponent> trans;
  std::shared_ptr<platform::RigidBodyComponent> rigid;
  std::shared_ptr<platform::SpringJointComponent> spring;

 protected:
  // Scene node and transform come from the subclass.
  explicit TransNode(AdoptNode tag) : VirtualNode(tag) {}
};
