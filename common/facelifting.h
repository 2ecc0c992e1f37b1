#pragma once
// The face lift on the quad route: a full-screen quad put before the render-queue layers that shows
// the current video picture through the face-warp material. After every new detector frame it
// hands the material the eye, contour and nose points of up to three faces, then warps those faces'
// keypoints in place (eyes pushed outwards, contour pulled towards the nose), so every effect that
// reads the face records later in the frame follows the warped face. The material gets the points
// as they were before the warp.
//
//   renderqueue().Initialize(mainCamera);
//   facelifting().Initialize();
//   detector.AddNewframeCallback(facelifting().NewframeCallback());
//   facelifting().setWarpLevel(2);
//
// Needs the render queue initialised first (Initialize puts the quad before its layers).
#include <cstddef>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "common/facewarpslots.h"
#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "common/videodecet/basevideodetect.h"
#include "platform/engine/material.h"

class FaceLifting : public QuadNode, public FaceWarpSlots {
 public:
  static constexpr std::size_t kMaxFaces = 3;
  // The highest point number the warp reads is 77: a face with fewer points is skipped.
  static constexpr std::size_t kPointsRead = 78;

  // The point after a warp, and 1 when the warp moved it, 0 when not.
  using Warped = std::pair<glm::vec2, int>;

  // Registers the slots, makes the quad over the material (not flipped), shows it without culling
  // before the layers, sets the aspect ratio from the engine's resolution; level 0.
  void Initialize();
  // The per-frame function, kept in `newframecallback` (the detector may hold it weakly).
  videodecet::NewframeFunction NewframeCallback();
  // Acts from the next new frame. A level below 0 counts as 0.
  void setWarpLevel(double warpLevel);

  // Pushes `pt` (in place) away from `center` when it lies within `radius`, distances measured with
  // y scaled by the aspect ratio: by half its distance again at the centre, by nothing at the radius.
  Warped UpdateEyesKeypoints(glm::vec2& pt, glm::vec2 center, float radius) const;
  // Moves `currentPoint` (in place) from `src` towards `dst` by up to `delta` when it lies within
  // `radius` of `src`, distances measured with y scaled by the aspect ratio.
  Warped UpdateFaceKeypoints(glm::vec2& currentPoint, glm::vec2 src, glm::vec2 dst, float radius, float delta) const;

  static float GetVector2dLength(glm::vec2 vec);
  static float GetDistance(glm::vec2 src, glm::vec2 dst);
  // A face point as the material takes it on this route: unchanged.
  static glm::vec2 arrayToVec2(glm::vec2 pt);

  double level = 0;
  videodecet::NewframeFunction newframecallback;
  glm::vec2 resolution{0.0f, 0.0f};
  float aspect_ratio = 1.0f;
  // The contour points pulled towards the nose: 5 to 15, then 27 down to 17.
  std::vector<std::size_t> contourIdx;


 private:
  void newframe();
  // The distance with both y values scaled by the aspect ratio.
  float aspectDistance(glm::vec2 a, glm::vec2 b) const;
};

// The face-warp quad of the current script state.
FaceLifting& facelifting();
