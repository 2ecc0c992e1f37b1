#pragma once
// The engine's resolution: the size in pixels of the view it draws, set by the run loop on every
// view size. Cameras, render targets and touch positions read it.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

class Display {
 public:
  // Sizes of 0 or less are not a view; they are ignored and false is returned.
  bool setResolution(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    resolution_ = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    return true;
  }
  const glm::vec2& GetResolution() const { return resolution_; }
  float aspect() const { return resolution_.x / resolution_.y; }
  // The part of the view the engine draws into (x, y, width, height): the whole view.
  glm::vec4 GetViewport() const { return glm::vec4(0.0f, 0.0f, resolution_.x, resolution_.y); }

 private:
  glm::vec2 resolution_{720.0f, 1280.0f};
};

}  // namespace platform
