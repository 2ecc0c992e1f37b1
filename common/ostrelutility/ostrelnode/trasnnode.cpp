#include "common/ostrelutility/ostrelnode/trasnnode.h"

#include "common/ostrelutility/ostrelnode/errors.h"

TransNode::TransNode() : trans(platform::TransformComponent::create()) { node->AttachComponent(trans); }

void TransNode::SetLocalPosition(const glm::vec3& pos) { trans->SetLocalPosition(pos); }
void TransNode::SetLocalScale(const glm::vec3& scale) { trans->SetLocalScale(scale); }
void TransNode::SetLocalRotation(const glm::quat& rot) { trans->SetLocalRotation(rot); }
glm::vec3 TransNode::GetLocalPosition() const { return trans->GetLocalPosition(); }
glm::vec3 TransNode::GetLocalScale() const { return trans->GetLocalScale(); }
glm::quat TransNode::GetLocalRotation() const { return trans->GetLocalRotation(); }
glm::mat4 TransNode::GetWorldTransform() const { return trans->GetWorldTransform(); }
glm::vec3 TransNode::GetWorldScale() const { return trans->GetWorldScale(); }
glm::vec3 TransNode::GetWorldPosition() const { return trans->GetWorldPosition(); }

void TransNode::RigidBodyComponent(std::optional<platform::CollisionShape> shape, float mass) {
  if (rigid) return;
  auto body = platform::RigidBodyComponent::create();
  body->Initialize(std::move(shape), mass);
  node->AttachComponent(body);
  rigid = std::move(body);
}

void TransNode::SpringJointComponent(VirtualNode& other, std::optional<glm::vec3> anchor) {
  if (!rigid) throw OstrelError(kSprintNeedRigid);
  if (spring) return;
  auto joint = platform::SpringJointComponent::create();
  node->AttachComponent(joint);
  spring = joint;
  if (anchor) joint->Connect(*other.node, *anchor);
  else joint->Connect(*other.node);
}
