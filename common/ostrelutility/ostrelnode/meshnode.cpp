/*
 * Loads a mesh with its material through the inherited render component and drives its animation
 * through a skeleton component. CreateResource queues the descriptors first, then creates the
 * resources from them, and records the frame count that later interval calls are clamped against.
 */
#include "common/ostrelutility/ostrelnode/meshnode.h"

#include <algorithm>

MeshNode::MeshNode() : skeleton(platform::SkeletonComponent::create()) { node->AttachComponent(skeleton); }

bool MeshNode::CreateResource(const std::string& mesh, const std::string& material,
                              const std::optional<std::string>& skeletonPath, const std::optional<std::string>& animation,
                              int count, int animationType, platform::MemoryUsage memory) {
  render->PushMetadata(platform::MaterialDescriptor{material});
  render->PushMetadata(platform::MeshFileDescriptor{memory, mesh});
  bool ok = render->CreateResource();
  if (animation) {
    skeleton->PushMetadata({animationType, skeletonPath.value_or(std::string()), *animation});
    // A failed render resource skips this creation, but the interval and frame count below are
    // still set.
    if (ok) ok = skeleton->CreateResource();
    // Goes straight to the skeleton because this class's own SetAnimationInterval clamps against
    // frameCount, which still holds its old value here. A count of 30 gives frames 0 to 29.
    skeleton->SetAnimationInterval(0, count - 1);
    frameCount = count;
  }
  return ok;
}

platform::SkeletonState MeshNode::UpdateAnimation(double dt) { return skeleton->Update(dt); }
void MeshNode::SetLoop(bool loop) { skeleton->SetLoop(loop); }

void MeshNode::Reset(std::optional<double> frame) {
  if (frame) skeleton->Reset(*frame);
  else skeleton->Reset();
}

void MeshNode::Play() { skeleton->Play(); }
void MeshNode::Stop() { skeleton->Stop(); }

void MeshNode::SetAnimationInterval(int from, int to) {
  from = std::max(from, 0);
  // With frameCount 30, a request for -5 to 99 becomes 0 to 29.
  to = std::min(to, frameCount - 1);
  skeleton->SetAnimationInterval(from, to);
}

void MeshNode::AttachNodeToJoint(const std::string& joint, VirtualNode& child) {
  skeleton->AttachNodeToJoint(joint, *child.node);
}
