#pragma once
// The engine's scene graph. The scene owns its nodes; a node holds its components in the order they
// were attached and links to its parent and children (links only: detaching never destroys). Every
// kind of component derives from Component, so new kinds live in modules of their own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/geometry.h"

namespace platform {

class Scene;
class SceneNode;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The node this component is attached to; null while it is attached to none.
  SceneNode* node() const { return node_; }
  // A short name of the kind ("transform", "camera", ...), for traces and messages.
  virtual std::string_view kind() const = 0;

 protected:
  Component() = default;
  // Hooks for kinds that keep scene-wide records (an active camera leaves with its node).
  virtual void onAttached(SceneNode&) {}
  virtual void onDetached(SceneNode&) {}

 private:
  friend class SceneNode;
  friend class Scene;
  SceneNode* node_ = nullptr;
};

using ComponentPtr = std::shared_ptr<Component>;

class SceneNode {
 public:
  using Id = std::uint64_t;

  SceneNode(const SceneNode&) = delete;
  SceneNode& operator=(const SceneNode&) = delete;
  ~SceneNode();

  Id id() const { return id_; }
  Scene& scene() const { return scene_; }
  const std::string& name() const { return name_; }

  // Components. A component belongs to one node at a time: attaching one that is attached
  // elsewhere throws std::logic_error "component already attached to a node".
  void AttachComponent(const ComponentPtr& component);
  // False when the component is not attached to this node.
  bool DetachComponent(Component& component);
  const std::vector<ComponentPtr>& components() const { return components_; }
  // The first attached component of kind T (attach order), or null.
  template <class T>
  std::shared_ptr<T> findComponent() const {
    for (const auto& c : components_)
      if (auto typed = std::dynamic_pointer_cast<T>(c)) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> findComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : components_)
      if (auto typed = std::dynamic_pointer_cast<T>(c)) out.push_back(std::move(typed));
    return out;
  }

  // Children. Attaching a node that has a parent moves it; attaching a node of another scene,
  // the node itself or one of its ancestors throws std::logic_error.
  void AttachNode(SceneNode& child);
  // False when `child` is not a child of this node.
  bool DetachNode(SceneNode& child);
  SceneNode* parent() const { return parent_; }
  const std::vector<SceneNode*>& children() const { return children_; }
  bool isAncestorOf(const SceneNode& other) const;

 private:
  friend class Scene;
  SceneNode(Scene& scene, Id id, std::string name) : scene_(scene), id_(id), name_(std::move(name)) {}
  void unlinkChild(SceneNode& child);

  Scene& scene_;
  Id id_;
  std::string name_;
  std::vector<ComponentPtr> components_;
  SceneNode* parent_ = nullptr;
  std::vector<SceneNode*> children_;
};

class CameraComponent;
class RenderTarget;
class PostEffectEntity;

class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  SceneNode& createNode(std::string name = {});
  // Unlinks the node from its parent and children (they become roots), detaches its components
  // and frees it. References to it are invalid afterwards.
  void destroyNode(SceneNode& node);
  SceneNode* findNode(SceneNode::Id id) const;
  std::size_t nodeCount() const { return nodes_.size(); }
  // Nodes in creation order.
  std::vector<SceneNode*> nodes() const;

  // Cameras that take part in drawing, in the order they were activated. A camera must be attached
  // to a node of this scene to be activated.
  void activateCamera(CameraComponent& camera);
  void deactivateCamera(CameraComponent& camera);
  bool isActive(const CameraComponent& camera) const;
  const std::vector<CameraComponent*>& activeCameras() const { return active_cameras_; }
  // The camera activated last, or null.
  CameraComponent* activeCamera() const { return active_cameras_.empty() ? nullptr : active_cameras_.back(); }
  // Active cameras in drawing order: ascending sequence, activation order among equals.
  std::vector<CameraComponent*> drawingOrder() const;

 private:
  std::map<SceneNode::Id, std::unique_ptr<SceneNode>> nodes_;
  SceneNode::Id next_id_ = 1;
  std::vector<CameraComponent*> active_cameras_;
};

// Local position, scale and rotation of a node; the world transform composes the local transforms
// of the node and of its ancestors (an ancestor without a transform counts as the identity).
class TransformComponent : public Component {
 public:
  static std::shared_ptr<TransformComponent> create() { return std::shared_ptr<TransformComponent>(new TransformComponent()); }
  std::string_view kind() const override { return "transform"; }

  void SetLocalPosition(const glm::vec3& position) { position_ = position; }
  void SetLocalScale(const glm::vec3& scale) { scale_ = scale; }
  void SetLocalRotation(const glm::quat& rotation) { rotation_ = rotation; }
  const glm::vec3& GetLocalPosition() const { return position_; }
  const glm::vec3& GetLocalScale() const { return scale_; }
  const glm::quat& GetLocalRotation() const { return rotation_; }

  // Translation * rotation * scale.
  glm::mat4 GetLocalTransform() const;
  glm::mat4 GetWorldTransform() const;
  glm::vec3 GetWorldPosition() const;
  // The product of the local scales along the parent chain (signs kept).
  glm::vec3 GetWorldScale() const;
  glm::quat GetWorldRotation() const;

 protected:
  TransformComponent() = default;

 private:
  glm::vec3 position_{0.0f};
  glm::vec3 scale_{1.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A camera: its own position and orientation (separate from the node's transform), a projection and
// the matrices computed from them by Recalculate.
class CameraComponent : public Component {
 public:
  // The field of view of the two-argument projection form.
  static constexpr float kDefaultFovY = 1.0471975512f;  // 60 degrees

  static std::shared_ptr<CameraComponent> create() { return std::shared_ptr<CameraComponent>(new CameraComponent()); }
  ~CameraComponent() override;
  std::string_view kind() const override { return "camera"; }

  enum class Projection { None, Perspective, Orthographic };

  // Two-argument form: near and far; the default field of view and the engine's resolution aspect
  // (read when the matrices are recalculated).
  void CreatePerspectiveProjection(float near, float far);
  // Four-argument form: vertical field of view in radians, aspect (width / height), near, far.
  void CreatePerspectiveProjection(float fovy, float aspect, float near, float far);
  // Two-argument form: near and far over the engine's resolution in pixels.
  void CreateOrthographicProjection(float near, float far);
  void CreateOrthographicProjection(float width, float height, float near, float far);
  // The device camera's projection: its field of view and the resolution aspect, with these clip
  // distances.
  void CreateRealCameraProjection(float near, float far);

  // The last projection call as made: which kind, whether the device camera's, and its arguments.
  struct ProjectionCall {
    Projection kind = Projection::None;
    bool realCamera = false;
    std::vector<float> args;
  };
  const std::optional<ProjectionCall>& lastProjectionCall() const { return last_call_; }

  void LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
  void SetPosition(const glm::vec3& position) { position_ = position; }
  // A zero direction is refused (std::invalid_argument "camera direction must not be zero").
  void SetForward(const glm::vec3& forward);
  const glm::vec3& GetPosition() const { return position_; }
  const glm::vec3& GetForward() const { return forward_; }
  const glm::vec3& GetUp() const { return up_; }

  Projection projection() const { return projection_; }
  float GetNear() const { return near_; }
  float GetFar() const { return far_; }
  float fovY() const { return fovy_; }
  // The aspect used by the last Recalculate.
  float aspect() const { return aspect_used_; }

  // Recomputes view and projection at once. False (matrices unchanged) when there is no projection
  // yet or its values cannot make one (near <= 0 or far <= near for a perspective, a zero size).
  bool Recalculate();
  bool recalculated() const { return recalculated_; }
  const glm::mat4& GetView() const { return view_; }
  const glm::mat4& GetProject() const { return project_; }
  glm::mat4 GetViewProj() const { return project_ * view_; }

  // Joins or leaves the cameras that draw; needs a node.
  void Activate();
  void Deactivate();
  bool isActive() const;
  void SetSequence(int sequence) { sequence_ = sequence; }
  int GetSequence() const { return sequence_; }

  // Where the camera draws: a render target, or the screen when none is attached.
  void AttachRenderTarget(std::shared_ptr<RenderTarget> target) { target_ = std::move(target); }
  const std::shared_ptr<RenderTarget>& renderTarget() const { return target_; }
  // Post effects run on the camera's picture, in the order attached.
  void AttachPostEffect(std::shared_ptr<PostEffectEntity> effect);
  const std::vector<std::shared_ptr<PostEffectEntity>>& postEffects() const { return post_effects_; }
  // Layer masks are bits; the engine keeps them as given.
  void AddLayerMask(std::uint64_t mask) { layer_mask_ |= mask; }
  void EraseLayerMask(std::uint64_t mask) { layer_mask_ &= ~mask; }
  std::uint64_t layerMask() const { return layer_mask_; }

  // The ray from the near to the far plane through a point of the view in normalised coordinates
  // (-1 to 1, y up), by the last recalculated matrices.
  Ray PickRay(const glm::vec2& point) const;
  // Whether a box in world space meets the view volume of the last recalculated matrices; always
  // true before the first successful Recalculate.
  bool isVisible(const AABB& box) const;

 protected:
  CameraComponent() = default;
  void onDetached(SceneNode& node) override;

 private:
  // The near/far perspective, its aspect taken from the resolution; shared by the device camera.
  void perspectiveFromResolution(float near, float far, bool real_camera);
  Projection projection_ = Projection::None;
  bool aspect_from_resolution_ = false;
  bool size_from_resolution_ = false;
  float fovy_ = kDefaultFovY;
  float aspect_ = 1.0f;
  float aspect_used_ = 1.0f;
  float width_ = 0.0f;
  float height_ = 0.0f;
  float near_ = 0.0f;
  float far_ = 0.0f;
  glm::vec3 position_{0.0f, 0.0f, 0.0f};
  glm::vec3 forward_{0.0f, 0.0f, -1.0f};
  glm::vec3 up_{0.0f, 1.0f, 0.0f};
  glm::mat4 view_{1.0f};
  glm::mat4 project_{1.0f};
  bool recalculated_ = false;
  int sequence_ = 0;
  bool real_camera_ = false;
  std::optional<ProjectionCall> last_call_;
  std::shared_ptr<RenderTarget> target_;
  std::vector<std::shared_ptr<PostEffectEntity>> post_effects_;
  std::uint64_t layer_mask_ = 0;
};

}  // namespace platform
