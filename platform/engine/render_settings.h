#pragma once
// Render switches that scripts set: dynamic batching and the size of drawn points.

namespace platform {

class RenderSettings {
 public:
  void SetDynamicBatching(bool on) { dynamic_batching_ = on; }
  bool dynamicBatching() const { return dynamic_batching_; }
  // The graphics system's point size in pixels, for every point drawn after it is set.
  void SetPointSize(float size) { point_size_ = size; }
  float pointSize() const { return point_size_; }

 private:
  bool dynamic_batching_ = false;
  float point_size_ = 1.0f;
};

}  // namespace platform
