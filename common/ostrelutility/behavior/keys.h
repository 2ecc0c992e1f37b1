#pragma once
// The blackboard keys through which the effect nodes meet, all in the blackboard's base memory, and
// the types of what they hold.
//
//   "targetscope"  EffectTargetScope*              the current person's target scope
//   "facescope"    const videodecet::faceinfo*     the current person's face; absent when none
//   "actionscope"  const std::vector<actioninfo>*  the current person's actions
//   "activetarget" videodecet::actioninfo          a copy of the action TargetAction matched last
//   "modelscope"   ModelNode*                      the model of the enclosing ModelScope
//   "particlescope" const ParticleList*            the particles of the enclosing ParticleScope
//   "soundscope"   soundplayer*                    the sound of the enclosing SoundScope
//   "timespan"     double                          the frame time, rescaled by the time actions
//   "timemultiper" double                          0 to 1; absent counts as 1
//   "maincamera"   std::shared_ptr<platform::CameraComponent>
#include <memory>
#include <vector>

class ParticleNode;

namespace ostrelbehavior {

inline constexpr const char* kTargetScope = "targetscope";
inline constexpr const char* kFaceScope = "facescope";
inline constexpr const char* kActionScope = "actionscope";
inline constexpr const char* kActiveTarget = "activetarget";
inline constexpr const char* kModelScope = "modelscope";
inline constexpr const char* kParticleScope = "particlescope";
inline constexpr const char* kSoundScope = "soundscope";
inline constexpr const char* kTimeSpan = "timespan";
inline constexpr const char* kTimeMultiper = "timemultiper";
inline constexpr const char* kMainCamera = "maincamera";

using ParticleList = std::vector<std::shared_ptr<ParticleNode>>;

}  // namespace ostrelbehavior
