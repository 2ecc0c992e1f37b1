#pragma once
// Faces for the face-lift tests and benchmarks: every keypoint at its own place, so a point taken
// from the wrong number or the wrong face shows.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/faceinfo.h"

namespace testsupport {

// Keypoint n of face `face` (from 0) in relative coordinates.
inline glm::vec2 facePoint(std::size_t face, std::size_t n) {
  return {-0.8f + 0.015f * static_cast<float>(n) + 0.05f * static_cast<float>(face),
          0.6f - 0.009f * static_cast<float>(n) - 0.1f * static_cast<float>(face)};
}

inline videodecet::faceinfo makeFace(std::size_t face, std::size_t count = 106) {
  videodecet::faceinfo info({720, 1280});
  for (std::size_t n = 0; n < count; ++n) info.Keypoint.push_back(facePoint(face, n));
  return info;
}

// Faces 0 .. n - 1, each of `count` points.
inline std::shared_ptr<videodecet::FaceList> makeFaces(std::size_t n, std::size_t count = 106) {
  auto faces = std::make_shared<videodecet::FaceList>();
  for (std::size_t k = 0; k < n; ++k) faces->push_back(makeFace(k, count));
  return faces;
}

}  // namespace testsupport
