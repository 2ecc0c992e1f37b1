/*
 * Turns detected face keypoints into parameters of the face-warp material. Initialize creates the
 * post effect and attaches it to a camera; the callback then runs newframe, which reads the
 * detector's current faces, flattens their points into one array per feature and sends these with
 * the strengths derived from level. A change of level therefore shows with the next callback.
 */
#include "common/ostrelutility/posteffect/facelift/facelift.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "common/core/utility.h"
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/script_state.h"

void FaceLift::Initialize(CameraNode& camera) {
  post = std::make_unique<PostEffect>();
  post->CreateResource(pfacelifting::kPath);
  camera.AttachPostEffect(*post);
  level = 0;
}

videodecet::NewframeFunction FaceLift::NewframeCallback() {
  // The function captures this object by address, so the object must outlive any call of it.
  // Calling this method again replaces the stored function.
  newframecallback = std::make_shared<std::function<void()>>([this] { newframe(); });
  return newframecallback;
}

void FaceLift::setWarpLevel(double warpLevel) {
  // The slimming coefficient is a square root of the level: below 0 it has none.
  level = warpLevel > 0 ? warpLevel : 0;
}

float FaceLift::GetVector2dLength(glm::vec2 vec) { return glm::length(vec); }
float FaceLift::GetDistance(glm::vec2 src, glm::vec2 dst) { return glm::length(src - dst); }
glm::vec2 FaceLift::arrayToVec2(glm::vec2 pt) { return {pt.x, -pt.y}; }

void FaceLift::newframe() {
  if (!post) {
    WARNING("facelift: new frame before Initialize, nothing set");
    return;
  }
  // At level 2 the eye factor is 1 + 0.44 = 1.44 and the slimming coefficient is the root of 0.4,
  // about 0.63.
  const auto cof = static_cast<float>(1.0 + 0.22 * level);
  const auto coef = static_cast<float>(std::sqrt(0.2 * level));

  std::vector<glm::vec2> leftEyes, rightEyes, radii, leftPts, rightPts, nose;
  videodecet::basedetect* detector = videodecet::videodecet();
  const std::shared_ptr<videodecet::FaceList> faces = detector ? detector->GetFaces() : nullptr;
  // At level 0, or with no faces, the loop is skipped but the parameters are still sent, with a
  // face count of 0.
  const std::size_t handled = (level > 0 && faces) ? std::min(kMaxFaces, faces->size()) : 0;
  for (std::size_t k = 0; k < handled; ++k) {
    const std::vector<glm::vec2>& points = (*faces)[k].GetKeypointArray();
    if (points.size() < kPointsRead) {
      WARNING("facelift: face " + std::to_string(k + 1) + " has " + std::to_string(points.size()) +
              " keypoints, fewer than the " + std::to_string(kPointsRead) + " the warp reads; skipped");
      // Nothing has been pushed for this face yet, so the arrays stay aligned and the count, taken
      // from leftEyes, leaves it out.
      continue;
    }
    const auto p = [&points](std::size_t n) { return arrayToVec2(points[n]); };
    leftEyes.push_back(p(74));
    rightEyes.push_back(p(77));
    const float r1 = GetDistance(p(73), p(74));
    const float r2 = GetDistance(p(76), p(77));
    // An eye distance of 10 at level 2 gives a radius of 10 * 1.44 * 3 = 43.2.
    radii.emplace_back(r1 * cof * 3.0f, r2 * cof * 3.0f);
    for (std::size_t n = 3; n <= 15; ++n) leftPts.push_back(p(n));
    // The right contour is read downwards, 29 to 17. Each side adds 13 points per face, and the
    // nose adds 5.
    for (std::size_t n = 29; n >= 17; --n) rightPts.push_back(p(n));
    nose.push_back(p(46));
    for (std::size_t n = 80; n <= 83; ++n) nose.push_back(p(n));
  }

  const auto set = [this](const char* name, platform::ParameterValue value) {
    // Registration comes first because at() throws for a name without a setter. Among the calls
    // below, the face count must precede the move of leftEyes, from which it is read.
    post->RegisterParameter(name, kBiggerEyes);
    post->setters.at(name)(std::move(value));
  };
  set("UNIFORM_FACESNUM", static_cast<float>(leftEyes.size()));
  set("UNIFORM_LEFT_EYE", std::move(leftEyes));
  set("UNIFORM_RIGHT_EYE", std::move(rightEyes));
  set("UNIFORM_RADIUS", std::move(radii));
  set("UNIFORM_COEF", coef);
  set("UNIFORM_LEFT_PTS", std::move(leftPts));
  set("UNIFORM_RIGHT_PTS", std::move(rightPts));
  set("UNIFORM_NOSE", std::move(nose));
}

FaceLift& facelift() { return platform::currentState().get<FaceLift>(); }
