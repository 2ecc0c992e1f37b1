/*
 * Converts pixel measurements of a face to picture-relative values and stores them in the record.
 * The constructor writes the picture size to state shared through the script state, and the point
 * and rectangle pushes read it back from there, so a record has to be filled before one of another
 * size is made. The getters return copies after a range check.
 */
#include "common/videodecet/faceinfo.h"

#include "platform/engine/script_state.h"

namespace videodecet {

namespace {

// The module-wide picture size, one per script state.
struct FaceinfoModule {
  glm::vec2 vidoesize{0.0f, 0.0f};
};

FaceinfoModule& module() { return platform::currentState().get<FaceinfoModule>(); }

template <class T>
std::optional<T> at(const std::vector<T>& list, std::ptrdiff_t id) {
  // The sign is tested first, because a negative id cast to size_t would turn into a huge number.
  if (id < 0 || static_cast<std::size_t>(id) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(id)];
}

}  // namespace

glm::vec2 toVideoCoordinates(double px, double py, glm::vec2 vidoesize) {
  const double w = vidoesize.x, h = vidoesize.y;
  // In a 720 x 1280 picture, (180, 320) gives x = 0.25 * 2 - 1 = -0.5 and y = 1 - 0.25 * 2 = 0.5.
  // Both sides of the size must be non-zero.
  return {static_cast<float>(px / w * 2.0 - 1.0), static_cast<float>(1.0 - py / h * 2.0)};
}

glm::vec2 faceinfoVideoSize() { return module().vidoesize; }

faceinfo::faceinfo(glm::vec2 vidoesize) { module().vidoesize = vidoesize; }

void faceinfo::PushKeypoint(double px, double py) { Keypoint.push_back(toVideoCoordinates(px, py, faceinfoVideoSize())); }

void faceinfo::PushExtended(double px, double py) { Extended.push_back(toVideoCoordinates(px, py, faceinfoVideoSize())); }

void faceinfo::PushRect(double left, double top, double right, double bottom) {
  const glm::vec2 size = faceinfoVideoSize();
  const glm::vec2 lt = toVideoCoordinates(left, top, size);
  const glm::vec2 rb = toVideoCoordinates(right, bottom, size);
  rect = glm::vec4(lt.x, lt.y, rb.x, rb.y);
}

void faceinfo::PushRotation(double p, double r, double y) {
  picthrollyaw = glm::vec3(static_cast<float>(p), static_cast<float>(r), static_cast<float>(y));
}

void faceinfo::PushBlocking(double value) { blocking.push_back(static_cast<float>(value)); }

std::optional<glm::vec2> faceinfo::GetKeypoint(std::ptrdiff_t id) const { return at(Keypoint, id); }
std::optional<glm::vec2> faceinfo::GetExtended(std::ptrdiff_t id) const { return at(Extended, id); }
std::optional<float> faceinfo::GetBlocking(std::ptrdiff_t id) const { return at(blocking, id); }

void faceinfo::UpdateKeypoints(const std::vector<glm::vec2>& points) {
  // Grows but never shrinks: 10 points given to a record of 106 replace the first 10 and keep the
  // other 96.
  if (points.size() > Keypoint.size()) Keypoint.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) Keypoint[i] = points[i];
}

}  // namespace videodecet
