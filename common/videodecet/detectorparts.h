#pragma once
// Pieces the platform detectors share: the list of new-frame functions (held weakly or normally)
// and the keypoint overlays of the desktop detectors.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "common/ostrelutility/ostrelnode/pointnode.h"
#include "common/videodecet/basevideodetect.h"

namespace videodecet {

class NewframeList {
 public:
  // Weak: a function runs only while its owner keeps it.
  explicit NewframeList(bool weak = true) : weak_(weak) {}

  void add(const NewframeFunction& func);
  // Every function still alive, in the order added.
  void run() const;
  std::size_t size() const { return weak_ ? weakFuncs_.size() : funcs_.size(); }
  bool weak() const { return weak_; }

 private:
  bool weak_;
  std::vector<std::weak_ptr<std::function<void()>>> weakFuncs_;
  std::vector<NewframeFunction> funcs_;
};

// The point size and slot every desktop detector sets at its initialisation.
void prepareKeypointDrawing();

// Three PointNodes over the video, one per face shown, before the render-queue layers.
class KeypointOverlays {
 public:
  static constexpr std::size_t kCount = 3;
  static constexpr const char* kMaterial = "comm:documents/material/pointrender.material";

  // `points` points each, green, hidden.
  void create(std::size_t points);
  // Overlay k shows face k's keypoints, for k below the face count; the others hide.
  void show(const FaceList& faces);

  std::array<std::shared_ptr<PointNode>, kCount> nodes;
};

}  // namespace videodecet
