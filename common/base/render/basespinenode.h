#pragma once
// A skeletal-animation widget: one Spine animation started by name, advanced by the caller's frame
// time, telling a listener when a one-shot animation has ended. Depth comes only from its layer.
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "common/base/render/nodeutils.h"
#include "common/ostrelutility/ostrelnode/spinenode.h"

// Told by a spine widget when its one-shot animation ends, from inside that widget's
// updateAnimation. One listener may serve several widgets and tells them apart by the name only; a
// name it does not expect must be ignored.
class SpineListener {
 public:
  virtual ~SpineListener() = default;
  virtual void animationFinish(const std::string& name) = 0;
};

class BaseSpineNode : public SpineNode, public LayeredNode {
 public:
  // Scale (1, 1, 1) x global scale, dynamic batching on before any resource, culling off, shown.
  BaseSpineNode();

  // z becomes 0; kept as _pos and applied.
  void SetLocalPosition(glm::vec3 pos);
  // The layer rule with the default screen height.
  void SetLayer(double layer);
  // The correction within the layer for the node's current position.
  void SetLayerFix(const glm::vec3& pos, std::optional<double> scale = std::nullopt);
  void SetBindBox(const platform::AABB& box) override;
  platform::AABB GetBindBox() const;
  // The node's scale becomes (s x global scale, s x global scale, s).
  void SetScale(double s);
  // On every call.
  void SetCull(bool iscull);

  // No name: nothing changes. Otherwise the name is kept, the queue cleared, the set-up pose
  // restored, the animation pushed alone, and the node shown.
  void startAnimation(const std::optional<std::string>& name, bool loop, double delay);
  // Clears the queue and hides the node; nowAnimationName stays.
  void hide();
  // The listener is referred to, not owned; null clears it.
  void setAnimationCallBack(SpineListener* listener) { cb = listener; }
  // Hidden: nothing happens and nothing is returned. Otherwise the skeleton advances by dt and the
  // runtime's status is returned; on the end status the listener hears nowAnimationName first.
  std::optional<platform::spine::SpineStatus> updateAnimation(double dt);
  // Turns about one axis; no angle means half a turn.
  void setXRotation(std::optional<double> angle = std::nullopt);
  void setYRotation(std::optional<double> angle = std::nullopt);
  void setZRotation(std::optional<double> angle = std::nullopt);

  std::optional<std::string> nowAnimationName;
  SpineListener* cb = nullptr;
  glm::vec3 _pos{0.0f};

 private:
  void rotate(std::optional<double> angle, const glm::vec3& axis);
};
