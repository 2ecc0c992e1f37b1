/*
 * Keeps a tree of nodes with components and does the camera arithmetic. The scene owns the nodes,
 * while the links between parents, children, components and active cameras are plain pointers, so
 * whatever removes an object must also clear the pointers to it. World transforms are worked out
 * on request by walking up the parents, with nothing cached. Cameras only store settings until
 * Recalculate() turns them into matrices, so a changed projection or direction has no effect on
 * those matrices before that call.
 */
#include "platform/engine/scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "platform/engine/display.h"
#include "platform/engine/script_state.h"

namespace platform {

// ---- SceneNode ----------------------------------------------------------------------------------

SceneNode::~SceneNode() {
  // Only the back pointer is cleared, no hook runs. destroyNode() has emptied the list by this
  // point, so its hooks ran while the node was whole.
  for (auto& c : components_) c->node_ = nullptr;
}

void SceneNode::AttachComponent(const ComponentPtr& component) {
  if (!component) throw std::invalid_argument("component must not be null");
  if (component->node_ == this) return;
  if (component->node_) throw std::logic_error("component already attached to a node");
  components_.push_back(component);
  // Set before the hook, so onAttached() can already rely on node().
  component->node_ = this;
  component->onAttached(*this);
}

bool SceneNode::DetachComponent(Component& component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const ComponentPtr& c) { return c.get() == &component; });
  if (it == components_.end()) return false;
  ComponentPtr keep = *it;  // the hook may drop the last other owner
  components_.erase(it);
  // During the hook the component is out of the list, but node() still answers; the back pointer
  // goes only afterwards.
  keep->onDetached(*this);
  keep->node_ = nullptr;
  return true;
}

bool SceneNode::isAncestorOf(const SceneNode& other) const {
  for (const SceneNode* p = other.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// Every check comes before the first change, so a refused call leaves the tree as it was.
// Attaching a grandparent below its grandchild is refused, since the loop of parents would keep
// the upward walks from ending.
void SceneNode::AttachNode(SceneNode& child) {
  if (&child.scene_ != &scene_) throw std::logic_error("node belongs to another scene");
  if (&child == this || child.isAncestorOf(*this)) throw std::logic_error("node cannot be attached below itself");
  if (child.parent_ == this) return;
  if (child.parent_) child.parent_->unlinkChild(child);
  children_.push_back(&child);
  // The local transform is not adjusted, so a node under a new parent generally moves in the
  // world.
  child.parent_ = this;
}

// The child stays in the scene as a root and keeps its own subtree.
bool SceneNode::DetachNode(SceneNode& child) {
  if (child.parent_ != this) return false;
  unlinkChild(child);
  return true;
}

void SceneNode::unlinkChild(SceneNode& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  child.parent_ = nullptr;
}

// ---- Scene --------------------------------------------------------------------------------------

Scene::~Scene() {
  // Components may outlive the scene in their owners' hands; they must not point into it.
  active_cameras_.clear();
  for (auto& [id, node] : nodes_) {
    // Must precede the clear below: a camera whose last owner is this list dies there, and its
    // destructor would otherwise reach back into the scene being torn down.
    for (auto& c : node->components_) c->node_ = nullptr;
    node->components_.clear();
  }
}

// Ids only count up, so the id of a destroyed node finds null and not a newer node. The reference
// stays valid until the node is destroyed, since the map holds only a pointer to it.
SceneNode& Scene::createNode(std::string name) {
  const SceneNode::Id id = next_id_++;
  auto node = std::unique_ptr<SceneNode>(new SceneNode(*this, id, std::move(name)));
  SceneNode& ref = *node;
  nodes_.emplace(id, std::move(node));
  return ref;
}

// Children are not destroyed with the node but become roots. Components are detached last to first
// while the node is still in the map; the erase comes at the end because it frees `node`.
void Scene::destroyNode(SceneNode& node) {
  auto it = nodes_.find(node.id());
  // The pointer is compared as well as the id, which refuses a node of another scene that carries
  // the same number.
  if (it == nodes_.end() || it->second.get() != &node) throw std::logic_error("node is not in this scene");
  if (node.parent_) node.parent_->unlinkChild(node);
  for (SceneNode* child : node.children_) child->parent_ = nullptr;
  node.children_.clear();
  while (!node.components_.empty()) node.DetachComponent(*node.components_.back());
  nodes_.erase(it);
}

SceneNode* Scene::findNode(SceneNode::Id id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

std::vector<SceneNode*> Scene::nodes() const {
  std::vector<SceneNode*> out;
  out.reserve(nodes_.size());
  for (const auto& [id, node] : nodes_) out.push_back(node.get());
  return out;
}

void Scene::activateCamera(CameraComponent& camera) {
  if (!camera.node() || &camera.node()->scene() != this)
    throw std::logic_error("camera must be attached to a node of this scene");
  // A repeated activation neither adds an entry nor moves the camera, so its place among equal
  // sequences is kept.
  if (isActive(camera)) return;
  active_cameras_.push_back(&camera);
}

void Scene::deactivateCamera(CameraComponent& camera) {
  active_cameras_.erase(std::remove(active_cameras_.begin(), active_cameras_.end(), &camera), active_cameras_.end());
}

bool Scene::isActive(const CameraComponent& camera) const {
  return std::find(active_cameras_.begin(), active_cameras_.end(), &camera) != active_cameras_.end();
}

// Sorts a copy, and stably, so equal sequences keep the order of activation. Cameras activated
// with sequences 2, 1, 2 are drawn second, first, third.
std::vector<CameraComponent*> Scene::drawingOrder() const {
  std::vector<CameraComponent*> out = active_cameras_;
  std::stable_sort(out.begin(), out.end(),
                   [](const CameraComponent* a, const CameraComponent* b) { return a->GetSequence() < b->GetSequence(); });
  return out;
}

// ---- TransformComponent -------------------------------------------------------------------------

glm::mat4 TransformComponent::GetLocalTransform() const {
  // A point is scaled first, then rotated, then moved. With position (1, 0, 0), scale 2 and no
  // rotation, the local point (1, 0, 0) lands at (3, 0, 0).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position_);
  m *= glm::mat4_cast(rotation_);
  return glm::scale(m, scale_);
}

namespace {
// The transform of the nearest ancestor chain above `node`, as seen from the node's parent.
template <class Fn>
void forEachAncestorTransform(const SceneNode* node, Fn&& fn) {
  // Starts at the parent, nearest first, and passes over nodes without a transform. A component on
  // no node visits nothing, so its world values equal its local ones.
  for (const SceneNode* p = node ? node->parent() : nullptr; p; p = p->parent())
    if (auto t = p->findComponent<TransformComponent>()) fn(*t);
}
}  // namespace

glm::mat4 TransformComponent::GetWorldTransform() const {
  glm::mat4 world = GetLocalTransform();
  forEachAncestorTransform(node(), [&](const TransformComponent& t) { world = t.GetLocalTransform() * world; });
  return world;
}

glm::vec3 TransformComponent::GetWorldPosition() const { return glm::vec3(GetWorldTransform()[3]); }

// Multiplies axis by axis and leaves rotations out: (2, 1, 1) below (3, 1, 1) gives (6, 1, 1).
glm::vec3 TransformComponent::GetWorldScale() const {
  glm::vec3 s = scale_;
  forEachAncestorTransform(node(), [&](const TransformComponent& t) { s *= t.GetLocalScale(); });
  return s;
}

glm::quat TransformComponent::GetWorldRotation() const {
  glm::quat r = rotation_;
  forEachAncestorTransform(node(), [&](const TransformComponent& t) { r = t.GetLocalRotation() * r; });
  return r;
}

// ---- CameraComponent ----------------------------------------------------------------------------

CameraComponent::~CameraComponent() {
  // If the node or scene went first, it has already cleared the back pointer and there is no list
  // left to leave.
  if (SceneNode* n = node()) n->scene().deactivateCamera(*this);
}

// Stores the settings without checking them; Recalculate() does that. The aspect is read from the
// resolution there too, so a resize takes effect with the next recalculation.
void CameraComponent::perspectiveFromResolution(float near, float far, bool real_camera) {
  last_call_ = ProjectionCall{Projection::Perspective, real_camera, {near, far}};
  real_camera_ = real_camera;
  projection_ = Projection::Perspective;
  aspect_from_resolution_ = true;
  fovy_ = kDefaultFovY;
  near_ = near;
  far_ = far;
}

void CameraComponent::CreatePerspectiveProjection(float near, float far) {
  perspectiveFromResolution(near, far, false);
}

// fovy is an angle in radians, as glm::perspective takes it.
void CameraComponent::CreatePerspectiveProjection(float fovy, float aspect, float near, float far) {
  last_call_ = ProjectionCall{Projection::Perspective, false, {fovy, aspect, near, far}};
  real_camera_ = false;
  projection_ = Projection::Perspective;
  aspect_from_resolution_ = false;
  fovy_ = fovy;
  aspect_ = aspect;
  near_ = near;
  far_ = far;
}

void CameraComponent::CreateOrthographicProjection(float near, float far) {
  last_call_ = ProjectionCall{Projection::Orthographic, false, {near, far}};
  real_camera_ = false;
  projection_ = Projection::Orthographic;
  size_from_resolution_ = true;
  near_ = near;
  far_ = far;
}

void CameraComponent::CreateOrthographicProjection(float width, float height, float near, float far) {
  last_call_ = ProjectionCall{Projection::Orthographic, false, {width, height, near, far}};
  real_camera_ = false;
  projection_ = Projection::Orthographic;
  size_from_resolution_ = false;
  width_ = width;
  height_ = height;
  near_ = near;
  far_ = far;
}

void CameraComponent::CreateRealCameraProjection(float near, float far) {
  perspectiveFromResolution(near, far, true);
}

void CameraComponent::AttachPostEffect(std::shared_ptr<PostEffectEntity> effect) {
  if (!effect) throw std::invalid_argument("post effect must not be null");
  post_effects_.push_back(std::move(effect));
}

// `point` runs from -1 to 1 across the view, with (0, 0) at the centre. It is carried back to the
// world at depths -1 and 1, the near and far planes, so the ray starts on the near plane and not
// at the camera's position.
Ray CameraComponent::PickRay(const glm::vec2& point) const {
  const glm::mat4 inverse = glm::inverse(GetViewProj());
  glm::vec4 nearPoint = inverse * glm::vec4(point, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(point, 1.0f, 1.0f);
  // The inverse of a perspective matrix leaves w different from 1; only after the division are
  // these world positions.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = glm::vec3(nearPoint);
  const glm::vec3 dir = glm::vec3(farPoint) - ray.origin;
  ray.direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : forward_;
  return ray;
}

bool CameraComponent::isVisible(const AABB& box) const {
  // Without a successful Recalculate() there is no view volume to test against, so nothing is
  // ruled out, not even an empty box.
  if (!recalculated_) return true;
  if (box.isEmpty()) return false;
  // Rows of the combined matrix give the six planes of the view volume.
  const glm::mat4 m = glm::transpose(GetViewProj());
  // Inside the volume x + w >= 0 holds, which is row 3 plus row 0 applied to the point; the other
  // planes follow the same way. They are not normalized, as only the sign is used.
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const glm::vec4& p : planes) {
    // The box corner furthest along the plane's normal.
    const glm::vec3 corner(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                           p.z >= 0 ? box.max.z : box.min.z);
    // If even this corner lies behind the plane, the whole box does. A box outside the volume but
    // behind no single plane still counts as visible.
    if (glm::dot(glm::vec3(p), corner) + p.w < 0.0f) return false;
  }
  return true;
}

void CameraComponent::LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - eye;
  if (glm::length(dir) == 0.0f) throw std::invalid_argument("camera cannot look at its own position");
  if (glm::length(glm::cross(dir, up)) == 0.0f) throw std::invalid_argument("camera up must not be parallel to its direction");
  position_ = eye;
  forward_ = glm::normalize(dir);
  // Up is kept orthogonal to the direction, as the view matrix uses it.
  up_ = glm::normalize(glm::cross(glm::cross(forward_, up), forward_));
}

void CameraComponent::SetForward(const glm::vec3& forward) {
  if (glm::length(forward) == 0.0f) throw std::invalid_argument("camera direction must not be zero");
  forward_ = glm::normalize(forward);
  // Both vectors have length 1, so a tiny cross product means nearly parallel, and normalizing it
  // would be unreliable. For forward (0, 1, 0) the helper is (0, 0, 1), which also becomes the new
  // up.
  if (glm::length(glm::cross(forward_, up_)) < 1e-6f) {
    // Keep an up that is not parallel to the new direction.
    const glm::vec3 helper = std::abs(forward_.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    up_ = glm::normalize(glm::cross(glm::cross(forward_, helper), forward_));
  } else {
    up_ = glm::normalize(glm::cross(glm::cross(forward_, up_), forward_));
  }
}

namespace {
// Outside a script state, a fresh Display supplies its default resolution, so a camera can be
// recalculated there too.
glm::vec2 engineResolution() {
  if (hasCurrentState()) return currentEngine().get<Display>().GetResolution();
  return Display().GetResolution();
}
}  // namespace

// Works on a local matrix and stores it only once the checks have passed. On false, the matrices
// of the last successful call stay in use.
bool CameraComponent::Recalculate() {
  glm::mat4 project(1.0f);
  switch (projection_) {
    case Projection::None:
      return false;
    case Projection::Perspective: {
      float aspect = aspect_;
      if (aspect_from_resolution_) {
        const glm::vec2 res = engineResolution();
        aspect = res.x / res.y;
      }
      // The negated comparisons reject NaN as well as values out of range.
      if (!(near_ > 0.0f) || !(far_ > near_) || !(fovy_ > 0.0f) || !(aspect > 0.0f)) return false;
      project = glm::perspective(fovy_, aspect, near_, far_);
      aspect_used_ = aspect;
      break;
    }
    case Projection::Orthographic: {
      glm::vec2 size(width_, height_);
      if (size_from_resolution_) size = engineResolution();
      // Unlike the perspective case, near may be zero or negative here; it only has to lie below
      // far.
      if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(far_ > near_)) return false;
      // Centred on the view axis: a resolution of 800 x 600 covers -400 to 400 across and -300 to
      // 300 up, one unit to a pixel.
      project = glm::ortho(-size.x / 2, size.x / 2, -size.y / 2, size.y / 2, near_, far_);
      aspect_used_ = size.x / size.y;
      break;
    }
  }
  project_ = project;
  view_ = glm::lookAt(position_, position_ + forward_, up_);
  recalculated_ = true;
  return true;
}

void CameraComponent::Activate() {
  if (!node()) throw std::logic_error("camera must be attached to a node of this scene");
  node()->scene().activateCamera(*this);
}

void CameraComponent::Deactivate() {
  if (SceneNode* n = node()) n->scene().deactivateCamera(*this);
}

bool CameraComponent::isActive() const { return node() && node()->scene().isActive(*this); }

// Called by DetachComponent() before the back pointer is cleared, so a camera without a node does
// not stay in the active list.
void CameraComponent::onDetached(SceneNode& node) { node.scene().deactivateCamera(*this); }

}  // namespace platform
