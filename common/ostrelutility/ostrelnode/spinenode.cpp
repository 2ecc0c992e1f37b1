/*
 * Plays a skeletal animation through an engine skeleton node, whose scene node, render and
 * animation components this class borrows instead of making its own. The adopting base constructor
 * leaves those fields for the constructor here to fill. After CreateResource, the animation calls
 * go straight to the `spine` component, and time moves only by the dt passed to UpdateAnimation.
 */
#include "common/ostrelutility/ostrelnode/spinenode.h"

SpineNode::SpineNode() : TransNode(AdoptNode{}), skeleton_(platform::spine::SkeletonNode::create()) {
  // Points into `skeleton_`, so it is valid only while that member lives.
  node = &skeleton_.node();
  render = skeleton_.render();
  spine = skeleton_.spine();
  trans = platform::TransformComponent::create();
  node->AttachComponent(trans);
}

bool SpineNode::CreateResource(const std::string& atlas, const std::string& skeleton, const std::string& material) {
  using platform::spine::SpinePathDescriptor;
  spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Atlas, atlas});
  spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Skeleton, skeleton});
  render->PushMetadata(platform::MaterialDescriptor{material});
  // `skeleton_` does the creating, so the descriptors on both `spine` and `render` must be queued
  // by now.
  return skeleton_.CreateResource();
}

void SpineNode::PushAnimation(const std::string& name, bool loop, double delay) { spine->PushAnimation(name, loop, delay); }
void SpineNode::ClearAnimation() { spine->ClearAnimation(); }
platform::spine::SpineStatus SpineNode::UpdateAnimation(double dt) { return spine->UpdateAnimation(dt); }
bool SpineNode::SetSkin(const std::string& name) { return spine->SetSkin(name); }
const platform::spine::Bone* SpineNode::FindBone(const std::string& name) const { return spine->FindBone(name); }
void SpineNode::BindPose() { spine->BindPose(); }

void SpineNode::SetShow(bool show) {
  if (show == isshow) return;
  isshow = show;
  if (show) render->SetRenderProperty(platform::RenderProperty::Show);
  else render->EraseRenderProperty(platform::RenderProperty::Show);
}
