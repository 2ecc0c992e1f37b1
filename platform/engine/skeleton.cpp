/*
 * Drives a frame clock for a skeletal animation and keeps the bookkeeping around it.
 * CreateResource turns the queued descriptor into the current resource, and from then on Update
 * moves frame_ through the interval from_ to to_. Play, Stop, Reset and SetAnimationInterval steer
 * Update only through the shared playing_, done_ and frame_ fields.
 */
#include "platform/engine/skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace platform {

namespace {

void warn(const std::string& text) {
  if (hasCurrentState()) currentEngine().log().write(LogLevel::Warning, text);
}

// Without a current script state each file counts as missing, so CreateResource fails there.
bool fileExists(const std::string& path) { return hasCurrentState() && currentEngine().get<FileSystem>().exists(path); }

}  // namespace

const char* skeletonStateName(SkeletonState state) {
  switch (state) {
    case SkeletonState::Playing: return "playing";
    case SkeletonState::Done: return "done";
    case SkeletonState::Stopped: return "stopped";
    case SkeletonState::Error: return "error";
  }
  return "?";
}

bool SkeletonComponent::CreateResource() {
  if (!pending_) {
    warn("skeleton resource not created: no skeleton-animation file queued");
    return false;
  }
  // The descriptor is used up before the checks, so after a failure a new one has to be queued
  // before trying again.
  const SkeletonAnimationFileDescriptor d = std::move(*pending_);
  pending_.reset();
  if (d.animationType != 0 && d.animationType != 1) {
    warn("skeleton resource not created: unknown animation type " + std::to_string(d.animationType));
    return false;
  }
  if (!fileExists(d.skeleton)) {
    warn("skeleton resource not created: skeleton file missing: " + d.skeleton);
    return false;
  }
  if (!fileExists(d.animation)) {
    warn("skeleton resource not created: animation file missing: " + d.animation);
    return false;
  }
  resource_ = d;
  playing_ = false;
  done_ = false;
  frame_ = usableInterval() ? from_ : 0.0;
  return true;
}

// The interval is tested first because std::clamp needs its lower bound not to exceed the upper
// one.
double SkeletonComponent::clampFrame(double frame) const {
  if (!usableInterval() || !std::isfinite(frame)) return from_;
  return std::clamp(frame, static_cast<double>(from_), static_cast<double>(to_));
}

SkeletonState SkeletonComponent::Update(double dt) {
  if (!resource_ || !usableInterval()) return last_ = SkeletonState::Error;
  // Tested before playing_, because a finished run has playing_ false too and would otherwise be
  // answered as Stopped.
  if (done_) return last_ = SkeletonState::Done;
  if (!playing_) return last_ = SkeletonState::Stopped;
  const double step = std::isfinite(dt) && dt > 0 ? dt : 0.0;
  frame_ += step * kFramesPerSecond;
  if (frame_ >= to_) {
    if (loop_) {
      // With the interval 0 to 29, a clock at 28.5 and dt 0.1 reaches 31.5 and wraps to 2.5, so
      // the overshoot is not lost. A one-frame interval has span 0, where fmod would give NaN, so
      // it stays on from_.
      const double span = to_ - from_;
      frame_ = span > 0 ? from_ + std::fmod(frame_ - from_, span) : from_;
    } else {
      frame_ = to_;
      playing_ = false;
      done_ = true;
      return last_ = SkeletonState::Done;
    }
  }
  return last_ = SkeletonState::Playing;
}

void SkeletonComponent::Reset() {
  frame_ = usableInterval() ? from_ : 0.0;
  done_ = false;
}

void SkeletonComponent::Reset(double frame) {
  frame_ = clampFrame(frame);
  done_ = false;
}

void SkeletonComponent::Play() {
  if (done_) frame_ = from_;
  done_ = false;
  playing_ = true;
}

void SkeletonComponent::Stop() {
  playing_ = false;
  done_ = false;
}

void SkeletonComponent::SetAnimationInterval(int from, int to) {
  from_ = from;
  to_ = to;
  // A finished run is not restarted by a new interval: playing_ is already false, so Update
  // answers Stopped until Play.
  done_ = false;
  if (!usableInterval()) {
    warn("skeleton animation interval is empty: " + std::to_string(from) + " to " + std::to_string(to));
    return;
  }
  frame_ = clampFrame(frame_);
}

bool SkeletonComponent::AttachNodeToJoint(const std::string& joint, SceneNode& child) {
  if (!resource_ || !node() || joint.empty()) return false;
  node()->AttachNode(child);
  // A node follows one joint at a time.
  std::erase_if(joints_, [&](const JointAttachment& a) { return a.node == child.id(); });
  // Recorded after the child's older entry is erased, so attaching it again moves it to the new
  // joint.
  joints_.push_back({joint, child.id()});
  return true;
}

}  // namespace platform
