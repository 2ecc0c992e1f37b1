#pragma once
// The desktop's native face tracker: handed a camera frame or an image, it finds faces and gives,
// per face numbered from 1, its landmarks as pixel (x, y) pairs, its head angles, its rectangle and
// the action codes it saw. There is no tracker on this machine: the one made by default finds no
// faces. Tests and runs that want faces install a factory that makes a scripted tracker.
//
//   auto tracker = std::make_shared<platform::ScriptedFaceTracker>();
//   engine.get<platform::FaceTrackerFactory>().make = [tracker] { return tracker; };
//   tracker->queue({face1, face2});  // what the next Update finds
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/texture.h"

namespace platform {

struct TrackedFace {
  // (x, y) pixel pairs, x first, in the tracker's order (106 points for a whole face).
  std::vector<double> landmarks;
  glm::vec3 pitchRollYaw{0.0f};
  glm::vec4 rect{0.0f};  // left, top, right, bottom in pixels
  std::vector<int> actions;
};

class FaceTracker {
 public:
  virtual ~FaceTracker() = default;
  // The most faces an update reports.
  virtual void SetMaxFaces(int n) = 0;
  virtual void SetDynamicExpressions(bool on) = 0;
  virtual void Update(const TextureStream& frame) = 0;
  // Faces found by the last update.
  virtual int GetFaceCount() const = 0;
  // Face i, numbered from 1; empty lists and nothing for a number outside 1 to the count.
  virtual std::vector<double> GetLandmarks(int i) const = 0;
  virtual std::optional<glm::vec3> GetAngles(int i) const = 0;
  virtual std::optional<glm::vec4> GetRect(int i) const = 0;
  virtual std::vector<int> GetActions(int i) const = 0;
};

// A tracker whose findings the test scripts. Each update takes the next queued list; with none
// queued it finds the faces last given to setFaces (none at first). At most the maximum number
// of faces is reported, the first ones of the list.
class ScriptedFaceTracker : public FaceTracker {
 public:
  void SetMaxFaces(int n) override { maxFaces_ = n; }
  void SetDynamicExpressions(bool on) override { dynamic_ = on; }
  void Update(const TextureStream& frame) override;
  int GetFaceCount() const override { return static_cast<int>(found_.size()); }
  std::vector<double> GetLandmarks(int i) const override;
  std::optional<glm::vec3> GetAngles(int i) const override;
  std::optional<glm::vec4> GetRect(int i) const override;
  std::vector<int> GetActions(int i) const override;

  // What one coming update finds, in push order.
  void queue(std::vector<TrackedFace> faces) { queued_.push_back(std::move(faces)); }
  // What every update finds when nothing is queued.
  void setFaces(std::vector<TrackedFace> faces) { standing_ = std::move(faces); }

  int maxFaces() const { return maxFaces_; }
  bool dynamicExpressions() const { return dynamic_; }
  int updates() const { return updates_; }
  // The size of the last frame given, nothing before the first update.
  const std::optional<glm::ivec2>& lastFrameSize() const { return frameSize_; }

 private:
  const TrackedFace* face(int i) const;

  int maxFaces_ = std::numeric_limits<int>::max();
  bool dynamic_ = false;
  int updates_ = 0;
  std::optional<glm::ivec2> frameSize_;
  std::deque<std::vector<TrackedFace>> queued_;
  std::vector<TrackedFace> standing_;
  std::vector<TrackedFace> found_;
};

// Engine slot: how a tracker is made. Without `make`, a tracker that finds no faces.
struct FaceTrackerFactory {
  std::function<std::shared_ptr<FaceTracker>()> make;
};

std::shared_ptr<FaceTracker> makeFaceTracker();

}  // namespace platform
