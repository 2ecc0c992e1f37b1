#pragma once
// The skeleton component: plays a mesh's skeletal animation. A skeleton-animation file descriptor
// (animation type, skeleton file, animation file) is queued, then CreateResource checks the files
// and answers success. The animation runs on the component's own clock, kFramesPerSecond frames a
// second, over an interval of frames (both ends included): frame `from` at the start, frame `to`
// after (to - from) / kFramesPerSecond seconds.
//
//   skeleton->PushMetadata({1, "docs:fox/fox.skel", "docs:fox/run.anim"});
//   skeleton->CreateResource();          // false: a file is missing or the type is unknown (logged)
//   skeleton->SetAnimationInterval(0, 29);
//   skeleton->Reset();
//   skeleton->Play();
//   while (skeleton->Update(dt) == SkeletonState::Playing) ...   // then Done
//
// Update answers Error without a created resource or with an empty interval (from > to); Stopped
// while not playing (never played, or stopped); Playing while the clock runs; Done once a one-shot
// run reached the interval's last frame, and on every update after until Reset, Play or a new
// interval. A looping run wraps to the interval's first frame and never ends.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace platform {

enum class SkeletonState { Playing, Done, Stopped, Error };
const char* skeletonStateName(SkeletonState state);

// Animation types: 0 the animation carries scale (matrix skinning), 1 it does not (dual skinning).
struct SkeletonAnimationFileDescriptor {
  int animationType = 1;
  std::string skeleton;   // engine path
  std::string animation;  // engine path
};

class SkeletonComponent : public Component {
 public:
  static constexpr double kFramesPerSecond = 30.0;

  static std::shared_ptr<SkeletonComponent> create() { return std::shared_ptr<SkeletonComponent>(new SkeletonComponent()); }
  std::string_view kind() const override { return "skeleton"; }

  // The last descriptor queued before CreateResource is the one it reads.
  void PushMetadata(SkeletonAnimationFileDescriptor descriptor) { pending_ = std::move(descriptor); }
  bool hasPendingDescriptor() const { return pending_.has_value(); }
  // Reads the queued descriptor: both files must exist and the type be 0 or 1. On failure it logs
  // a warning, answers false and keeps any earlier resource. On success the clock goes back to the
  // interval's first frame, stopped.
  bool CreateResource();
  bool isCreated() const { return resource_.has_value(); }
  // The descriptor of the created resource.
  const std::optional<SkeletonAnimationFileDescriptor>& resource() const { return resource_; }

  // Advances the clock by `dt` seconds while playing (a negative or non-number step counts as 0).
  SkeletonState Update(double dt);
  void SetLoop(bool loop) { loop_ = loop; }
  bool GetLoop() const { return loop_; }
  // Back to a frame (clamped into the interval), or to the interval's first frame; the play state
  // stays, a finished run is no longer done.
  void Reset();
  void Reset(double frame);
  // Starts the clock from the current frame; a finished run starts again from the first frame.
  void Play();
  // Stops the clock; the current frame stays.
  void Stop();
  // Both ends included. An empty interval (from > to) is kept, logged, and makes Update answer
  // Error until a usable interval is set. The current frame is clamped into a usable interval.
  void SetAnimationInterval(int from, int to);
  int intervalFrom() const { return from_; }
  int intervalTo() const { return to_; }

  bool isPlaying() const { return playing_; }
  bool isDone() const { return done_; }
  // The frame the skeleton is posed at (fractional between two frames).
  double currentFrame() const { return frame_; }
  // The state the last Update answered (Stopped before any).
  SkeletonState lastState() const { return last_; }

  // Hangs `child` below the component's node so that it follows the named joint. False (nothing
  // changed) without a created resource, while attached to no node, or for an empty joint name.
  bool AttachNodeToJoint(const std::string& joint, SceneNode& child);
  struct JointAttachment {
    std::string joint;
    SceneNode::Id node = 0;
  };
  const std::vector<JointAttachment>& jointAttachments() const { return joints_; }

 protected:
  SkeletonComponent() = default;

 private:
  bool usableInterval() const { return from_ <= to_; }
  double clampFrame(double frame) const;

  std::optional<SkeletonAnimationFileDescriptor> pending_;
  std::optional<SkeletonAnimationFileDescriptor> resource_;
  bool loop_ = false;
  bool playing_ = false;
  bool done_ = false;
  int from_ = 0;
  int to_ = 0;
  double frame_ = 0.0;
  SkeletonState last_ = SkeletonState::Stopped;
  std::vector<JointAttachment> joints_;
};

}  // namespace platform
