#include "platform/engine/face_tracker.h"

#include <algorithm>

#include "platform/engine/script_state.h"

namespace platform {

void ScriptedFaceTracker::Update(const TextureStream& frame) {
  ++updates_;
  frameSize_ = frame.size();
  if (!queued_.empty()) {
    found_ = std::move(queued_.front());
    queued_.pop_front();
  } else {
    found_ = standing_;
  }
  const auto limit = static_cast<std::size_t>(std::max(maxFaces_, 0));
  if (found_.size() > limit) found_.resize(limit);
}

const TrackedFace* ScriptedFaceTracker::face(int i) const {
  if (i < 1 || i > GetFaceCount()) return nullptr;
  return &found_[static_cast<std::size_t>(i - 1)];
}

std::vector<double> ScriptedFaceTracker::GetLandmarks(int i) const {
  const TrackedFace* f = face(i);
  return f ? f->landmarks : std::vector<double>{};
}

std::optional<glm::vec3> ScriptedFaceTracker::GetAngles(int i) const {
  const TrackedFace* f = face(i);
  if (!f) return std::nullopt;
  return f->pitchRollYaw;
}

std::optional<glm::vec4> ScriptedFaceTracker::GetRect(int i) const {
  const TrackedFace* f = face(i);
  if (!f) return std::nullopt;
  return f->rect;
}

std::vector<int> ScriptedFaceTracker::GetActions(int i) const {
  const TrackedFace* f = face(i);
  return f ? f->actions : std::vector<int>{};
}

std::shared_ptr<FaceTracker> makeFaceTracker() {
  const auto* factory = currentEngine().find<FaceTrackerFactory>();
  if (factory && factory->make) return factory->make();
  return std::make_shared<ScriptedFaceTracker>();
}

}  // namespace platform
