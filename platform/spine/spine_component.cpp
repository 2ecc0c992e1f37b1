/*
 * Loads a skeleton in two steps and plays its animation queue. readFiles gathers and checks
 * everything without touching the component, and adopt then moves the result in, so a failed load
 * leaves the earlier state whole. After that, UpdateAnimation spends each step on the entries at
 * the front of the queue and notes which animation and time the pose shows. An entry carries its
 * own copy of the animation's length, filled by resolve on a push after loading and again on every
 * adopt.
 */
#include "platform/spine/spine_component.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"
#include "platform/spine/spine_files.h"

namespace platform::spine {

namespace {

// Clocks are sums of frame steps: a time this close to the length has reached it.
constexpr double kReached = 1e-9;

void log(LogLevel level, const std::string& text) {
  if (hasCurrentState()) currentEngine().log().write(level, text);
}

}  // namespace

const char* statusName(SpineStatus status) {
  switch (status) {
    case SpineStatus::Idle: return "idle";
    case SpineStatus::Playing: return "playing";
    case SpineStatus::End: return "end";
    case SpineStatus::Error: return "error";
  }
  return "?";
}

std::optional<SpineComponent::Files> SpineComponent::readFiles() const {
  // A later descriptor overwrites an earlier one of its kind. The list is not emptied, so another
  // call reads the same files again.
  Files f;
  for (const auto& d : descriptors_)
    (d.kind == SpinePathDescriptor::Kind::Atlas ? f.atlasPath : f.skeletonPath) = d.path;
  auto fail = [](const std::string& why) -> std::optional<Files> {
    log(LogLevel::Error, "spine: " + why);
    return std::nullopt;
  };
  if (f.atlasPath.empty() || f.skeletonPath.empty()) return fail("no atlas or skeleton file queued");
  if (!hasCurrentState()) return fail("no engine to read " + f.atlasPath);
  const FileSystem& files = currentEngine().get<FileSystem>();
  SpineFiles& parsed = currentEngine().get<SpineFiles>();

  auto atlas = parsed.atlas(files, f.atlasPath);
  if (!atlas.data) return fail(atlas.error);
  for (const auto& page : atlas.data->pages)
    if (!files.exists(page.path)) return fail("atlas " + f.atlasPath + " names a missing image " + page.path);

  auto skeleton = parsed.skeleton(files, f.skeletonPath);
  if (!skeleton.data) return fail(skeleton.error);
  f.atlas = std::move(atlas.data);
  f.skeleton = std::move(skeleton.data);
  return f;
}

void SpineComponent::adopt(Files files) {
  atlasPath_ = std::move(files.atlasPath);
  skeletonPath_ = std::move(files.skeletonPath);
  atlas_ = std::move(files.atlas);
  skeleton_ = std::move(files.skeleton);
  loaded_ = true;
  skin_.clear();
  BindPose();
  // Only the length and the known flag change: a half-played entry keeps its clock and is measured
  // against the new length.
  for (auto& entry : queue_) resolve(entry, true);
}

bool SpineComponent::CreateResource() {
  auto files = readFiles();
  if (!files) return false;
  adopt(std::move(*files));
  return true;
}

const Atlas& SpineComponent::atlas() const {
  // Static, so the returned reference stays valid when nothing is loaded.
  static const Atlas none;
  return atlas_ ? *atlas_ : none;
}

const SkeletonData& SpineComponent::skeleton() const {
  static const SkeletonData none;
  return skeleton_ ? *skeleton_ : none;
}

void SpineComponent::resolve(Entry& entry, bool warn) const {
  const auto length = skeleton().animationLength(entry.name);
  entry.known = length.has_value();
  entry.length = length.value_or(0.0);
  if (!entry.known && warn) log(LogLevel::Warning, "spine: no animation " + entry.name + " in " + skeletonPath_);
}

void SpineComponent::PushAnimation(const std::string& name, bool loop, double delay) {
  Entry entry;
  entry.name = name;
  entry.loop = loop;
  entry.delay = delay > 0 ? delay : 0;
  if (loaded_) resolve(entry, true);
  queue_.push_back(std::move(entry));
}

SpineStatus SpineComponent::UpdateAnimation(double dt) {
  if (!loaded_) return SpineStatus::Error;
  double step = dt > 0 && std::isfinite(dt) ? dt : 0;
  bool ended = false;
  // Example: a one-shot of length 1.0 at time 0.9 gets a step of 0.3. It ends with 0.2 left over,
  // the next entry's delay of 0.5 drops to 0.3, and the call answers End.
  while (!queue_.empty()) {
    Entry& e = queue_.front();
    if (e.delay > 0) {
      if (step < e.delay) {
        e.delay -= step;
        break;
      }
      step -= e.delay;
      e.delay = 0;
    }
    e.time += step;
    step = 0;
    poseAnimation_ = e.name;
    if (e.loop) {
      // The entry's own clock keeps growing; only the pose time wraps. The length check keeps fmod
      // from dividing by zero, which would give NaN.
      poseTime_ = e.length > 0 ? std::fmod(e.time, e.length) : 0;
      break;
    }
    if (e.time + kReached < e.length) {
      poseTime_ = e.time;
      break;
    }
    // Ended: the overshoot runs on in the next entry.
    step = std::max(0.0, e.time - e.length);
    poseTime_ = e.length;
    ended = true;
    // e refers to the front entry, so the pop must follow its last use.
    queue_.pop_front();
  }
  // End wins even when the next entry has already started or the queue is now empty; Playing or
  // Idle shows from the next update on.
  if (ended) return SpineStatus::End;
  return queue_.empty() ? SpineStatus::Idle : SpineStatus::Playing;
}

void SpineComponent::BindPose() {
  poseAnimation_.clear();
  poseTime_ = 0;
}

bool SpineComponent::SetSkin(const std::string& name) {
  if (!loaded_ || !skeleton_->hasSkin(name)) return false;
  skin_ = name;
  return true;
}

const Bone* SpineComponent::FindBone(const std::string& name) const {
  return loaded_ ? skeleton_->findBone(name) : nullptr;
}

}  // namespace platform::spine
