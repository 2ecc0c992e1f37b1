/*
 * Plays one named skeletal animation and shows or hides the node along with it. startAnimation
 * replaces whatever was queued, updateAnimation advances it by the time its caller passes in and
 * reports the end to the listener, and hide empties the queue. Updates depend on `isshow`: while
 * it is false, time does not advance and no end is reported.
 */
#include "common/base/render/basespinenode.h"

#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"

BaseSpineNode::BaseSpineNode() {
  TransNode::SetLocalScale(glm::vec3(1.0f) * static_cast<float>(basedefine().globalscale));
  render->SetDynamicBatch(true);
  SetCull(false);
  isshow = true;
}

void BaseSpineNode::SetLocalPosition(glm::vec3 pos) {
  pos.z = 0.0f;
  _pos = pos;
  TransNode::SetLocalPosition(pos);
}

void BaseSpineNode::SetLayer(double layer) { NodeUtils::SetLayer(*this, layer); }

void BaseSpineNode::SetLayerFix(const glm::vec3& pos, std::optional<double> scale) {
  NodeUtils::SetLayerFix(*this, pos, scale);
}

void BaseSpineNode::SetBindBox(const platform::AABB& box) { render->SetBindBox(box); }
platform::AABB BaseSpineNode::GetBindBox() const { return render->GetBindBox(); }

void BaseSpineNode::SetScale(double s) {
  const float gs = static_cast<float>(basedefine().globalscale);
  const float f = static_cast<float>(s);
  // z takes s without the global scale, while the constructor scales all three axes: with a global
  // scale of 0.5, s = 2 gives (1, 1, 2).
  TransNode::SetLocalScale(glm::vec3(f * gs, f * gs, f));
}

void BaseSpineNode::SetCull(bool iscull) {
  if (iscull) render->SetRenderProperty(platform::RenderProperty::Cull);
  else render->EraseRenderProperty(platform::RenderProperty::Cull);
}

void BaseSpineNode::startAnimation(const std::optional<std::string>& name, bool loop, double delay) {
  if (!name) return;
  nowAnimationName = *name;
  // Clearing comes before the push so that the new animation plays alone, and the pose is reset so
  // that bones it does not move keep nothing of the previous one.
  ClearAnimation();
  BindPose();
  PushAnimation(*name, loop, delay);
  SetShow(true);
}

void BaseSpineNode::hide() {
  ClearAnimation();
  SetShow(false);
}

std::optional<platform::spine::SpineStatus> BaseSpineNode::updateAnimation(double dt) {
  if (!isshow) return std::nullopt;
  const platform::spine::SpineStatus status = UpdateAnimation(dt);
  // value_or makes a copy, so the listener's name stays intact even if it starts another animation
  // on this node from inside the call. The status was taken before, so the caller still gets End.
  if (status == platform::spine::SpineStatus::End && cb) cb->animationFinish(nowAnimationName.value_or(std::string()));
  return status;
}

void BaseSpineNode::rotate(std::optional<double> angle, const glm::vec3& axis) {
  const float a = static_cast<float>(angle.value_or(std::numbers::pi));
  // The angle is in radians and the axis must have unit length, as it does in the three callers
  // below.
  TransNode::SetLocalRotation(glm::angleAxis(a, axis));
}

void BaseSpineNode::setXRotation(std::optional<double> angle) { rotate(angle, {1.0f, 0.0f, 0.0f}); }
void BaseSpineNode::setYRotation(std::optional<double> angle) { rotate(angle, {0.0f, 1.0f, 0.0f}); }
void BaseSpineNode::setZRotation(std::optional<double> angle) { rotate(angle, {0.0f, 0.0f, 1.0f}); }
