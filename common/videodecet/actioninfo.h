#pragma once
// The record of one detected action (a face action or a hand gesture) of one person. Unlike a face
// record it keeps the picture size it was made with and maps its own points with it.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace videodecet {

class actioninfo {
 public:
  // {W, H} in pixels.
  explicit actioninfo(glm::vec2 vidoesize) : size(vidoesize) {}

  // A code of triggerType.
  void PushActionID(int id) { actionid = id; }
  void PushCenter(double px, double py);
  // Maps (left, top) and (right, bottom): rect = {l, t, r, b}.
  void PushRect(double left, double top, double right, double bottom);

  // Absent until set.
  const std::optional<glm::vec4>& GetRect() const { return rect; }
  const std::optional<glm::vec2>& GetCenter() const { return center; }
  // 0 until set.
  int GetActionID() const { return actionid; }

  glm::vec2 size;
  int actionid = 0;
  std::optional<glm::vec2> center;
  std::optional<glm::vec4> rect;
};

}  // namespace videodecet
