#pragma once
// A touch event of the engine: one or more points, each with its kind and a position in the view's
// normalised coordinates (-1 to 1 on both axes, 0 at the centre, y up). Points count from 0 here.
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

enum class TouchType { Press, Move, Release, Cancel };

const char* touchTypeName(TouchType type);

struct TouchPoint {
  TouchType type;
  glm::vec2 position;
};

class TouchEvent {
 public:
  TouchEvent() = default;
  TouchEvent(TouchType type, glm::vec2 position) { addPoint(type, position); }

  // A position outside -1 to 1 (or not a number) is not a point of the view:
  // std::invalid_argument "touch position out of range".
  void addPoint(TouchType type, glm::vec2 position) {
    auto inRange = [](float v) { return std::isfinite(v) && v >= -1.0f && v <= 1.0f; };
    if (!inRange(position.x) || !inRange(position.y)) throw std::invalid_argument("touch position out of range");
    points_.push_back({type, position});
  }

  std::size_t GetPointCount() const { return points_.size(); }
  // std::out_of_range "out of range" past the last point.
  TouchType GetTouchType(std::size_t i) const { return at(i).type; }
  glm::vec2 GetTouchPosition(std::size_t i) const { return at(i).position; }
  const std::vector<TouchPoint>& points() const { return points_; }

 private:
  const TouchPoint& at(std::size_t i) const {
    if (i >= points_.size()) throw std::out_of_range("out of range");
    return points_[i];
  }
  std::vector<TouchPoint> points_;
};

inline const char* touchTypeName(TouchType type) {
  switch (type) {
    case TouchType::Press: return "press";
    case TouchType::Move: return "move";
    case TouchType::Release: return "release";
    case TouchType::Cancel: return "cancel";
  }
  return "?";
}

}  // namespace platform
