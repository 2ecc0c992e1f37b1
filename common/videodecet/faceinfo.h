#pragma once
// The record of one detected face. Points are stored relative to the video picture: x from -1 at
// the left edge to 1 at the right, y from 1 at the top to -1 at the bottom, whatever its pixel size.
//
// The picture size is not kept per record: every construction sets it for the whole module (one
// per script state, so a parser running in a worker's own state never changes the size the script
// thread maps with), and every point pushed afterwards into any record is mapped with it. A frame's
// records are all made with that frame's size, so each maps with its own.
//
//   faceinfo face({720, 1280});
//   face.PushKeypoint(360, 640);   // stored as (0, 0)
//   face.GetKeypoint(0);           // that point: the tracker numbers its points from 0
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace videodecet {

// A pixel position (origin top-left, y down) of a W x H picture in relative coordinates. Points
// outside the picture map outside [-1, 1]; nothing is clamped.
glm::vec2 toVideoCoordinates(double px, double py, glm::vec2 vidoesize);

class faceinfo {
 public:
  // Sets the module's picture size {W, H} in pixels.
  explicit faceinfo(glm::vec2 vidoesize);

  void PushKeypoint(double px, double py);
  void PushExtended(double px, double py);
  // Maps (left, top) and (right, bottom): rect = {l, t, r, b}, so t > b.
  void PushRect(double left, double top, double right, double bottom);
  // The head angles as the tracker gives them (pitch, roll, yaw), unmapped.
  void PushRotation(double p, double r, double y);
  // One occlusion value per landmark point (1 visible, 0 occluded), unmapped.
  void PushBlocking(double value);

  // Absent until set.
  const std::optional<glm::vec3>& GetRotation() const { return picthrollyaw; }
  const std::optional<glm::vec4>& GetRect() const { return rect; }

  // By the tracker's 0-based number; nothing for an id outside the stored list.
  std::optional<glm::vec2> GetKeypoint(std::ptrdiff_t id) const;
  std::optional<glm::vec2> GetExtended(std::ptrdiff_t id) const;
  std::optional<float> GetBlocking(std::ptrdiff_t id) const;

  // The lists themselves: a caller that changes them changes the record (the face lift warps the
  // keypoints in place).
  std::vector<glm::vec2>& GetKeypointArray() { return Keypoint; }
  const std::vector<glm::vec2>& GetKeypointArray() const { return Keypoint; }
  std::vector<glm::vec2>& GetExtendedArray() { return Extended; }
  const std::vector<glm::vec2>& GetExtendedArray() const { return Extended; }
  std::vector<float>& GetBlockingArray() { return blocking; }
  const std::vector<float>& GetBlockingArray() const { return blocking; }

  // Keypoint i becomes points[i] for every i of `points`; the points behind stay. A list longer
  // than the record's extends it.
  void UpdateKeypoints(const std::vector<glm::vec2>& points);

  // 106 landmark points in the tracker's order.
  std::vector<glm::vec2> Keypoint;
  // 134 further points when a recorded file gives them; empty otherwise.
  std::vector<glm::vec2> Extended;
  // 106 occlusion values when given; empty otherwise.
  std::vector<float> blocking;
  // {l, t, r, b}.
  std::optional<glm::vec4> rect;
  // {pitch, roll, yaw}.
  std::optional<glm::vec3> picthrollyaw;
};

// The picture size the module maps pushed points with: the size of the newest construction in the
// current script state, (0, 0) before the first.
glm::vec2 faceinfoVideoSize();

}  // namespace videodecet
