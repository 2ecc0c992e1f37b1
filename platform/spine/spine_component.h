#pragma once
// The skeletal-animation runtime's Spine component: the atlas and skeleton files of one skeleton,
// its animation queue and clock, the pose, the skin and the bones. Script thread only.
//
//   spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Atlas, "docs:a/b.atlas"});
//   spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Skeleton, "docs:a/b.skel"});
//   spine->CreateResource();                   // false: a file is missing or bad (logged)
//   spine->PushAnimation("walk", false, 0);
//   if (spine->UpdateAnimation(dt) == SpineStatus::End) ...
//
// The queue plays its front entry. An entry first waits out its delay, then its clock runs. A
// one-shot entry ends when its time reaches its length: that update answers End (once), the entry
// leaves the queue and the rest of the step goes to the next entry. A looping entry never ends, so
// entries queued behind it wait until the queue is cleared. An animation the skeleton does not have
// is accepted with length 0 (a warning is logged): one-shot, it ends on its first update.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/spine/spine_data.h"

namespace platform::spine {

struct SpinePathDescriptor {
  enum class Kind { Atlas, Skeleton };
  Kind kind = Kind::Atlas;
  std::string path;  // engine path ("docs:", "comm:", "root:")
};

// Result of an update.
enum class SpineStatus {
  Idle = 0,     // nothing queued
  Playing = 1,  // an entry is playing or waiting out its delay
  End = 2,      // a one-shot animation reached its length in this update
  Error = 3,    // no skeleton loaded
};
const char* statusName(SpineStatus status);

class SpineComponent : public Component {
 public:
  struct Entry {
    std::string name;
    bool loop = false;
    double delay = 0;   // still to wait before the clock runs
    double time = 0;    // since the entry started playing
    double length = 0;  // from the skeleton; 0 for an unknown name
    bool known = false;
  };

  static std::shared_ptr<SpineComponent> create() { return std::shared_ptr<SpineComponent>(new SpineComponent()); }
  std::string_view kind() const override { return "spine"; }

  // Files. CreateResource reads the last queued atlas and skeleton through the engine's file system
  // (parsed once a file for the engine, SpineFiles); the atlas's page images must exist beside it.
  // On failure it logs, answers false and changes nothing. On success the data replace any earlier
  // ones, the pose and skin are reset and queued entries take their lengths from the new skeleton.
  void PushResourceDescriptor(SpinePathDescriptor descriptor) { descriptors_.push_back(std::move(descriptor)); }
  const std::vector<SpinePathDescriptor>& descriptors() const { return descriptors_; }
  bool CreateResource();
  bool loaded() const { return loaded_; }
  // Shared with every component that loaded the same files; empty before the first load.
  const Atlas& atlas() const;
  const SkeletonData& skeleton() const;
  const std::string& atlasPath() const { return atlasPath_; }
  const std::string& skeletonPath() const { return skeletonPath_; }

  // The queue. A negative delay counts as none.
  void PushAnimation(const std::string& name, bool loop, double delay);
  void ClearAnimation() { queue_.clear(); }
  // Advances by `dt` seconds (a negative or non-number step counts as 0).
  SpineStatus UpdateAnimation(double dt);
  const std::deque<Entry>& queue() const { return queue_; }

  // The pose the skeleton shows: an animation at a time, or the set-up pose. Updates pose it; a
  // finished one-shot keeps showing its last frame.
  void BindPose();
  bool inSetupPose() const { return poseAnimation_.empty(); }
  const std::string& poseAnimation() const { return poseAnimation_; }
  double poseTime() const { return poseTime_; }

  // False (skin unchanged) for a skin the skeleton does not have. Empty: the default skin.
  bool SetSkin(const std::string& name);
  const std::string& skin() const { return skin_; }
  // Null for a bone the skeleton does not have.
  const Bone* FindBone(const std::string& name) const;

 protected:
  SpineComponent() = default;

 private:
  friend class SkeletonNode;  // loads the files and the render resource as one step
  struct Files {
    std::string atlasPath, skeletonPath;
    std::shared_ptr<const Atlas> atlas;
    std::shared_ptr<const SkeletonData> skeleton;
  };
  std::optional<Files> readFiles() const;
  void adopt(Files files);
  void resolve(Entry& entry, bool warn) const;

  std::vector<SpinePathDescriptor> descriptors_;
  bool loaded_ = false;
  std::string atlasPath_, skeletonPath_;
  std::shared_ptr<const Atlas> atlas_;
  std::shared_ptr<const SkeletonData> skeleton_;
  std::deque<Entry> queue_;
  std::string poseAnimation_;
  double poseTime_ = 0;
  std::string skin_;
};

}  // namespace platform::spine
