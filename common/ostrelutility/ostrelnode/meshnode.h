#pragma once
// A render node that draws one mesh file with one material and, when given an animation, plays it
// through a skeleton component (attached after the render component).
#include <memory>
#include <optional>
#include <string>

#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "platform/engine/skeleton.h"
#include "platform/engine/streams.h"

class MeshNode : public RenderNode {
 public:
  MeshNode();

  // Queues the material and the mesh file (with its memory class) and creates the render resource.
  // With an animation path it also queues the skeleton-animation file (type, skeleton, animation),
  // creates the skeleton resource when the render resource succeeded, plays frames 0 to
  // frameCount - 1 and keeps frameCount. True when every resource made succeeded.
  bool CreateResource(const std::string& mesh, const std::string& material,
                      const std::optional<std::string>& skeletonPath = std::nullopt,
                      const std::optional<std::string>& animation = std::nullopt, int frameCount = 0,
                      int animationType = 1, platform::MemoryUsage memory = platform::MemoryUsage::Static);
  platform::SkeletonState UpdateAnimation(double dt);
  void SetLoop(bool loop);
  // To the given frame, or to the interval's start when none is given.
  void Reset(std::optional<double> frame = std::nullopt);
  void Play();
  void Stop();
  // `from` below 0 becomes 0 and `to` above frameCount - 1 becomes frameCount - 1; nothing else is
  // checked.
  void SetAnimationInterval(int from, int to);
  int GetFrameCount() const { return frameCount; }
  // The skeleton hangs the node on the named joint.
  void AttachNodeToJoint(const std::string& joint, VirtualNode& child);

  std::shared_ptr<platform::SkeletonComponent> skeleton;
  int frameCount = 0;
};
