/*
 * Fills the slot fields by registering each under its own field name. They are 0 before this runs,
 * so it must precede any SetParameter that uses them; the desktop trace looks some of them up by
 * the same strings.
 */
#include "common/facewarpslots.h"

void FaceWarpSlots::registerFaceWarpSlots(platform::MaterialSystem& materials) {
  UNIFORM_RATIOASPECT = materials.RegisterParameterSlot("UNIFORM_RATIOASPECT");
  UNIFORM_LEFT_EYE = materials.RegisterParameterSlot("UNIFORM_LEFT_EYE");
  UNIFORM_RIGHT_EYE = materials.RegisterParameterSlot("UNIFORM_RIGHT_EYE");
  UNIFORM_RADIUS = materials.RegisterParameterSlot("UNIFORM_RADIUS");
  UNIFORM_LEFT_PTS = materials.RegisterParameterSlot("UNIFORM_LEFT_PTS");
  UNIFORM_RIGHT_PTS = materials.RegisterParameterSlot("UNIFORM_RIGHT_PTS");
  UNIFORM_COEF = materials.RegisterParameterSlot("UNIFORM_COEF");
  UNIFORM_NOSE = materials.RegisterParameterSlot("UNIFORM_NOSE");
  UNIFORM_FACESNUM = materials.RegisterParameterSlot("UNIFORM_FACESNUM");
}
