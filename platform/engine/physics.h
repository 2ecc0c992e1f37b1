#pragma once
// Physics components: a rigid body initialised once with a collision shape and a mass, and a spring
// joint that connects the node's body to another node, with or without an anchor.
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>

#include <glm/vec3.hpp>

#include "platform/engine/scene.h"
#include "platform/engine/streams.h"

namespace platform {

struct BoxShape {
  glm::vec3 halfExtents{0.0f};
};
struct SphereShape {
  float radius = 0.0f;
};
// A triangle mesh over a vertex stream's positions and an index stream (three indices a triangle).
struct MeshShape {
  std::shared_ptr<VertexStream> vertices;
  std::shared_ptr<IndexStream> indices;
  std::size_t triangleCount() const { return indices ? indices->indexCount() / 3 : 0; }
};
using CollisionShape = std::variant<BoxShape, SphereShape, MeshShape>;

class RigidBodyComponent : public Component {
 public:
  static std::shared_ptr<RigidBodyComponent> create() {
    return std::shared_ptr<RigidBodyComponent>(new RigidBodyComponent());
  }
  std::string_view kind() const override { return "rigid body"; }

  // An absent shape makes a body that collides with nothing. A negative or non-finite mass throws
  // std::invalid_argument; mass 0 is a static body.
  void Initialize(std::optional<CollisionShape> shape, float mass);
  bool initialized() const { return initialized_; }
  const std::optional<CollisionShape>& shape() const { return shape_; }
  float mass() const { return mass_; }
  bool isStatic() const { return mass_ == 0.0f; }
  int initializeCalls() const { return calls_; }

 protected:
  RigidBodyComponent() = default;

 private:
  std::optional<CollisionShape> shape_;
  float mass_ = 0.0f;
  bool initialized_ = false;
  int calls_ = 0;
};

class SpringJointComponent : public Component {
 public:
  static std::shared_ptr<SpringJointComponent> create() {
    return std::shared_ptr<SpringJointComponent>(new SpringJointComponent());
  }
  std::string_view kind() const override { return "spring joint"; }

  void Connect(SceneNode& other) { connect(other, std::nullopt); }
  void Connect(SceneNode& other, const glm::vec3& anchor) { connect(other, anchor); }
  SceneNode* connectedNode() const { return other_; }
  const std::optional<glm::vec3>& anchor() const { return anchor_; }
  int connectCalls() const { return calls_; }

 protected:
  SpringJointComponent() = default;

 private:
  void connect(SceneNode& other, std::optional<glm::vec3> anchor) {
    other_ = &other;
    anchor_ = anchor;
    ++calls_;
  }
  SceneNode* other_ = nullptr;
  std::optional<glm::vec3> anchor_;
  int calls_ = 0;
};

}  // namespace platform
