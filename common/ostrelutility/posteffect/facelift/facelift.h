#pragma once
// The face lift on the post-effect route: the face-warp script on a camera, fed after every new
// detector frame with the eye, contour and nose points of up to three faces. The script's material
// takes y negated; the face records themselves are left as they are.
//
//   facelift().Initialize(camera);
//   detector.AddNewframeCallback(facelift().NewframeCallback());
//   facelift().setWarpLevel(2);   // from the next new frame on
#include <cstddef>
#include <memory>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/ostrelnode/posteffect.h"
#include "common/videodecet/basevideodetect.h"

class FaceLift {
 public:
  static constexpr const char* kBiggerEyes = "comm:documents/material/biggereyes.material";
  static constexpr std::size_t kMaxFaces = 3;
  // The highest point number the warp reads is 83: a face with fewer points is skipped.
  static constexpr std::size_t kPointsRead = 84;

  // Loads the face-warp script into a new post effect and attaches it to the camera; level 0.
  void Initialize(CameraNode& camera);
  // The per-frame function, kept in `newframecallback` (the detector may hold it weakly).
  videodecet::NewframeFunction NewframeCallback();
  // Acts from the next new frame. A level below 0 counts as 0.
  void setWarpLevel(double warpLevel);

  static float GetVector2dLength(glm::vec2 vec);
  static float GetDistance(glm::vec2 src, glm::vec2 dst);
  // A face point as the material takes it on this route: (x, -y).
  static glm::vec2 arrayToVec2(glm::vec2 pt);

  double level = 0;
  videodecet::NewframeFunction newframecallback;
  std::unique_ptr<PostEffect> post;

 private:
  void newframe();
};

// The face lift of the current script state.
FaceLift& facelift();
