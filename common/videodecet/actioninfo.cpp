/*
 * Maps an action's centre and box with the size given at construction, so a later change of size
 * leaves stored points as they were.
 */
#include "common/videodecet/actioninfo.h"

#include "common/videodecet/faceinfo.h"

namespace videodecet {

void actioninfo::PushCenter(double px, double py) { center = toVideoCoordinates(px, py, size); }

void actioninfo::PushRect(double left, double top, double right, double bottom) {
  const glm::vec2 lt = toVideoCoordinates(left, top, size);
  const glm::vec2 rb = toVideoCoordinates(right, bottom, size);
  // The corners are mapped separately and not sorted afterwards.
  rect = glm::vec4(lt.x, lt.y, rb.x, rb.y);
}

}  // namespace videodecet
