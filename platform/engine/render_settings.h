#pragma once
// Render switches that scripts set: dynamic batching.

namespace platform {

class RenderSettings {
 public:
  void SetDynamicBatching(bool on) { dynamic_batching_ = on; }
  bool dynamicBatching() const { return dynamic_batching_; }

 private:
  bool dynamic_batching_ = false;
};

}  // namespace platform
