#pragma once
// Boxes, rectangles and rays of the engine's maths library.
#include <algorithm>
#include <array>
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

// An axis-aligned box. A default box is empty: it holds no point, and merging into it takes the
// other box as it is.
struct AABB {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  AABB() = default;
  // The corners are sorted per axis, so a box from (1, 0, 0) to (0, 1, 1) is the same as from
  // (0, 0, 0) to (1, 1, 1).
  AABB(const glm::vec3& a, const glm::vec3& b) : min(glm::min(a, b)), max(glm::max(a, b)) {}

  bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 center() const { return isEmpty() ? glm::vec3(0.0f) : (min + max) * 0.5f; }
  glm::vec3 halfExtents() const { return isEmpty() ? glm::vec3(0.0f) : (max - min) * 0.5f; }

  void merge(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void merge(const AABB& other) {
    if (other.isEmpty()) return;
    merge(other.min);
    merge(other.max);
  }
  bool contains(const glm::vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  std::array<glm::vec3, 8> corners() const {
    return {glm::vec3{min.x, min.y, min.z}, {max.x, min.y, min.z}, {min.x, max.y, min.z}, {max.x, max.y, min.z},
            {min.x, min.y, max.z},          {max.x, min.y, max.z}, {min.x, max.y, max.z}, {max.x, max.y, max.z}};
  }
  // The box around this box's corners moved by a transform; empty stays empty.
  AABB transformed(const glm::mat4& m) const {
    AABB out;
    if (isEmpty()) return out;
    for (const glm::vec3& c : corners()) out.merge(glm::vec3(m * glm::vec4(c, 1.0f)));
    return out;
  }
  bool operator==(const AABB& o) const {
    return (isEmpty() && o.isEmpty()) || (min == o.min && max == o.max);
  }
};

// An axis-aligned rectangle in a plane.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  Rect() = default;
  Rect(const glm::vec2& a, const glm::vec2& b) : min(glm::min(a, b)), max(glm::max(a, b)) {}
  bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  glm::vec2 size() const { return max - min; }
  bool operator==(const Rect& o) const { return min == o.min && max == o.max; }
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

}  // namespace platform
