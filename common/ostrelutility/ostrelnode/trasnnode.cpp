/*
 * Forwards position, scale and rotation to the platform transform and creates physics components
 * on demand. The public constructor attaches a new transform to the scene node its base has
 * already made; the adopting constructor leaves both empty, hence the null tests. A spring joint
 * needs the rigid body to be made first.
 */
#include "common/ostrelutility/ostrelnode/trasnnode.h"

#include "common/ostrelutility/ostrelnode/errors.h"

TransNode::TransNode() : trans(platform::TransformComponent::create()) { node->AttachComponent(trans); }

// A class that adopts its transform may not have one yet: setters do nothing, getters give the
// identity's values.
void TransNode::SetLocalPosition(const glm::vec3& pos) {
  if (trans) trans->SetLocalPosition(pos);
}
void TransNode::SetLocalScale(const glm::vec3& scale) {
  if (trans) trans->SetLocalScale(scale);
}
void TransNode::SetLocalRotation(const glm::quat& rot) {
  if (trans) trans->SetLocalRotation(rot);
}
glm::vec3 TransNode::GetLocalPosition() const { return trans ? trans->GetLocalPosition() : glm::vec3(0.0f); }
glm::vec3 TransNode::GetLocalScale() const { return trans ? trans->GetLocalScale() : glm::vec3(1.0f); }
// This glm constructor takes w first, so (1, 0, 0, 0) means no rotation.
glm::quat TransNode::GetLocalRotation() const { return trans ? trans->GetLocalRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
glm::mat4 TransNode::GetWorldTransform() const { return trans ? trans->GetWorldTransform() : glm::mat4(1.0f); }
glm::vec3 TransNode::GetWorldScale() const { return trans ? trans->GetWorldScale() : glm::vec3(1.0f); }
glm::vec3 TransNode::GetWorldPosition() const { return trans ? trans->GetWorldPosition() : glm::vec3(0.0f); }

void TransNode::RigidBodyComponent(std::optional<platform::CollisionShape> shape, float mass) {
  // Without a scene node rigid stays null, so SpringJointComponent then throws.
  if (rigid || !node) return;
  auto body = platform::RigidBodyComponent::create();
  body->Initialize(std::move(shape), mass);
  node->AttachComponent(body);
  rigid = std::move(body);
}

void TransNode::SpringJointComponent(VirtualNode& other, std::optional<glm::vec3> anchor) {
  if (!rigid) throw OstrelError(kSprintNeedRigid);
  // When either node is absent nothing is stored, so a later call can still make the joint.
  if (spring || !node || !other.node) return;
  auto joint = platform::SpringJointComponent::create();
  node->AttachComponent(joint);
  spring = joint;
  if (anchor) joint->Connect(*other.node, *anchor);
  else joint->Connect(*other.node);
}
