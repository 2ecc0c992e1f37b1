/*
 * Warps the detected faces' keypoints on the CPU and gives the face-warp material the points and
 * factors for the same picture. Initialize comes first: it registers the slots, fills the contour
 * list and resets the level to 0, so setWarpLevel belongs after it. setWarpLevel stores a number
 * that newframe reads each time the function from NewframeCallback runs. For each face it keeps,
 * newframe first copies the points the material needs, then changes the keypoint array itself
 * through the two Update methods.
 */
#include "common/facelifting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "common/core/utility.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/display.h"
#include "platform/engine/script_state.h"

void FaceLifting::Initialize() {
  platform::MaterialSystem& materials = platform::currentEngine().get<platform::MaterialSystem>();
  // The slot fields are 0 until this call, so it must precede the SetParameter below.
  registerFaceWarpSlots(materials);
  CreateResource(kBiggerEyes, false);
  SetShow(true);
  SetCull(false);
  renderqueue().Before(*this);

  resolution = platform::currentEngine().get<platform::Display>().GetResolution();
  // For 720 x 1280 this is 1.78: a y difference then weighs 1.78 times an x difference of the same
  // number.
  aspect_ratio = resolution.y / resolution.x;
  SetParameter(UNIFORM_RATIOASPECT, aspect_ratio);

  // Without the clear, a second Initialize would list the points twice and newframe would pull
  // each of them twice.
  contourIdx.clear();
  for (std::size_t n = 5; n <= 15; ++n) contourIdx.push_back(n);
  for (std::size_t n = 27; n >= 17; --n) contourIdx.push_back(n);
  level = 0;
}

// The lambda holds a bare this, so the object must outlive its calls. Another call replaces the
// member, which then no longer keeps the earlier function alive.
videodecet::NewframeFunction FaceLifting::NewframeCallback() {
  newframecallback = std::make_shared<std::function<void()>>([this] { newframe(); });
  return newframecallback;
}

void FaceLifting::setWarpLevel(double warpLevel) {
  // The slimming coefficient is a square root of the level: below 0 it has none.
  level = warpLevel > 0 ? warpLevel : 0;
}

float FaceLifting::GetVector2dLength(glm::vec2 vec) { return glm::length(vec); }
float FaceLifting::GetDistance(glm::vec2 src, glm::vec2 dst) { return glm::length(src - dst); }
glm::vec2 FaceLifting::arrayToVec2(glm::vec2 pt) { return pt; }

float FaceLifting::aspectDistance(glm::vec2 a, glm::vec2 b) const {
  return GetVector2dLength({a.x - b.x, (a.y - b.y) * aspect_ratio});
}

FaceLifting::Warped FaceLifting::UpdateEyesKeypoints(glm::vec2& pt, glm::vec2 center, float radius) const {
  const float d = aspectDistance(pt, center);
  // The negated test also leaves the point alone when the distance is NaN, and a radius of 0 ends
  // here before the division.
  if (!(d < radius)) return {pt, 0};
  // With radius 0.2 and d 0.1, t is -0.5 and s 1.125, so the point ends 0.1125 from the centre. s
  // falls to 1 at the radius, so there is no jump at the edge.
  const float t = d / radius - 1.0f;
  const float s = 1.0f + 0.5f * t * t;
  pt = center + s * (pt - center);
  return {pt, 1};
}

// src is a copy, so newframe can pass one point as both currentPoint and src.
FaceLifting::Warped FaceLifting::UpdateFaceKeypoints(glm::vec2& currentPoint, glm::vec2 src, glm::vec2 dst,
                                                     float radius, float delta) const {
  const float d = aspectDistance(currentPoint, src);
  const float along = GetDistance(src, dst);
  // With src on dst there is no direction to move in.
  if (!(d < radius) || along == 0.0f) return {currentPoint, 0};
  const glm::vec2 dir = (src - dst) / along;
  // q is above 0 because d < radius, so r never divides by 0. With d 0, radius 0.72 and delta
  // 0.04, r is 0.5184 / 0.52 = 0.997 and alpha 0.994: nearly the whole delta.
  const float q = radius * radius - d * d;
  const float e = d - delta;
  const float r = q / (q + e * e);
  const float alpha = r * r;
  currentPoint -= alpha * delta * dir;
  return {currentPoint, 1};
}

void FaceLifting::newframe() {
  videodecet::basedetect* detector = videodecet::videodecet();
  if (detector) SetParameter(platform::slots::TEXTURE_DIFFUSE, detector->GetVideoTexture());

  const auto cof = static_cast<float>(1.0 + 0.22 * level);
  const auto coef = static_cast<float>(std::sqrt(0.2 * level));
  const std::shared_ptr<videodecet::FaceList> faces = detector ? detector->GetFaces() : nullptr;
  // At level 0 or without faces the material still gets its parameters, with a face count of 0 and
  // empty lists.
  const std::size_t handled = (level > 0 && faces) ? std::min(kMaxFaces, faces->size()) : 0;

  // These point into the list that faces keeps alive. Skipped faces are left out, so the count and
  // the lists below number the kept faces without gaps.
  std::vector<std::vector<glm::vec2>*> warped;
  for (std::size_t k = 0; k < handled; ++k) {
    std::vector<glm::vec2>& points = (*faces)[k].GetKeypointArray();
    if (points.size() < kPointsRead) {
      WARNING("facelifting: face " + std::to_string(k + 1) + " has " + std::to_string(points.size()) +
              " keypoints, fewer than the " + std::to_string(kPointsRead) + " the warp reads; skipped");
      continue;
    }
    warped.push_back(&points);
  }
  SetParameter(UNIFORM_FACESNUM, static_cast<float>(warped.size()));

  std::vector<glm::vec2> leftEyes, rightEyes, radii, leftPts, rightPts, nose;
  for (std::vector<glm::vec2>* face : warped) {
    std::vector<glm::vec2>& points = *face;
    const glm::vec2 leftCenter = arrayToVec2(points[74]);
    const glm::vec2 rightCenter = arrayToVec2(points[77]);
    // At level 2 cof is 1.44, making the radius 3.6 times this distance. Both radii are taken
    // before the eye warp moves points 73 and 76.
    const float rl = GetDistance(points[73], points[74]) * cof * 2.5f;
    const float rr = GetDistance(points[76], points[77]) * cof * 2.5f;
    leftEyes.push_back(leftCenter);
    rightEyes.push_back(rightCenter);
    radii.emplace_back(rl, rr);

    // The material gets the contour and nose as they were before the warp.
    for (std::size_t n = 5; n <= 15; ++n) leftPts.push_back(arrayToVec2(points[n]));
    // Each side adds 11 points per face, so the points of kept face f, counted from 0, start at
    // entry 11 * f.
    for (std::size_t n = 27; n >= 17; --n) rightPts.push_back(arrayToVec2(points[n]));
    nose.push_back(arrayToVec2(points[46]));

    // The right eye works on the point as the left one leaves it. The centres stay put, as 74 and
    // 77 are not in the loops below.
    const auto eye = [&](std::size_t n) {
      UpdateEyesKeypoints(points[n], leftCenter, rl);
      UpdateEyesKeypoints(points[n], rightCenter, rr);
    };
    for (std::size_t n = 52; n <= 63; ++n) eye(n);
    for (std::size_t n : {std::size_t{72}, std::size_t{73}, std::size_t{75}, std::size_t{76}}) eye(n);

    const glm::vec2 noseTip = points[46];
    for (std::size_t n : contourIdx) {
      glm::vec2& point = points[n];
      // At level 2 coef is 0.632: a point 100 from the nose gives k = 63.2 and moves about 2.5
      // towards it.
      const float k = GetDistance(point, noseTip) * coef;
      UpdateFaceKeypoints(point, point, noseTip, 0.72f * k, 0.04f * k);
    }
  }

  SetParameter(UNIFORM_LEFT_EYE, std::move(leftEyes));
  SetParameter(UNIFORM_RIGHT_EYE, std::move(rightEyes));
  SetParameter(UNIFORM_RADIUS, std::move(radii));
  SetParameter(UNIFORM_COEF, coef);
  SetParameter(UNIFORM_LEFT_PTS, std::move(leftPts));
  SetParameter(UNIFORM_RIGHT_PTS, std::move(rightPts));
  SetParameter(UNIFORM_NOSE, std::move(nose));
}

FaceLifting& facelifting() { return platform::currentState().get<FaceLifting>(); }
