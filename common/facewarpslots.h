#pragma once
// The face-warp material and its parameter slots, shared by the quad route and the post-effect
// route: both hand the same material the same face points.
#include "platform/engine/material.h"

struct FaceWarpSlots {
  static constexpr const char* kBiggerEyes = "comm:documents/material/biggereyes.material";

  // Registers every slot below with `materials`, in the order they stand.
  void registerFaceWarpSlots(platform::MaterialSystem& materials);

  platform::ParameterSlot UNIFORM_RATIOASPECT = 0;
  platform::ParameterSlot UNIFORM_LEFT_EYE = 0;
  platform::ParameterSlot UNIFORM_RIGHT_EYE = 0;
  platform::ParameterSlot UNIFORM_RADIUS = 0;
  platform::ParameterSlot UNIFORM_LEFT_PTS = 0;
  platform::ParameterSlot UNIFORM_RIGHT_PTS = 0;
  platform::ParameterSlot UNIFORM_COEF = 0;
  platform::ParameterSlot UNIFORM_NOSE = 0;
  platform::ParameterSlot UNIFORM_FACESNUM = 0;
};
