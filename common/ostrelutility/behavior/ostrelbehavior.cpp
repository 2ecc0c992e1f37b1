/*
 * Builds the table that turns node names in a tree file into effect node classes. The table sits
 * in the script state, and registry() hands out a reference that the driver passes to each tree it
 * loads. A new effect node has to be added here before a tree can name it.
 */
#include "common/ostrelutility/behavior/ostrelbehavior.h"

#include "common/ostrelutility/behavior/actions.h"
#include "common/ostrelutility/behavior/decorators.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/script_state.h"

namespace ostrelbehavior {

namespace {

struct EffectRegistry {
  EffectRegistry() {
    // Called for its effect alone: the result is dropped, but the detector is now loaded before
    // any tree is.
    videodecet::videodecet();
    platform::currentState().get<platform::FaceEffectModule>();
    // The text is the name a tree is matched by, so changing one breaks the trees that use it,
    // even if the class stays.
    names.add<ModelSetHide>("ModelSetHide");
    names.add<ModelPlay>("ModelPlay");
    names.add<ModelReset>("ModelReset");
    names.add<ModelSetShow>("ModelSetShow");
    names.add<ModelStop>("ModelStop");
    names.add<ModelUpdate>("ModelUpdate");
    names.add<SoundPlay>("SoundPlay");
    names.add<SoundStop>("SoundStop");
    names.add<SoundUpdate>("SoundUpdate");
    names.add<ParticlePositionManipulate>("ParticlePositionManipulate");
    names.add<ParticleUpdate>("ParticleUpdate");
    names.add<ParticleHide>("ParticleHide");
    names.add<ParticleShow>("ParticleShow");
    names.add<ParticleParamMusic>("ParticleParamMusic");
    names.add<ParticleParamReset>("ParticleParamReset");
    names.add<TimeRecover>("TimeRecover");
    names.add<TimeSlowdown>("TimeSlowdown");
    names.add<TargetSetStage>("TargetSetStage");
    names.add<SystemLoger>("SystemLoger");
    names.add<TargetAction>("TargetAction");
    names.add<TargetFace>("TargetFace");
    names.add<TargetStageCheck>("TargetStageCheck");
    names.add<isRunning>("isRunning");
    names.add<SoundScope>("SoundScope");
    names.add<ModelScope>("ModelScope");
    names.add<TargetScope>("TargetScope");
    names.add<ParticleScope>("ParticleScope");
    names.add<VolumeAction>("VolumeAction");
    names.add<ParticleReset>("ParticleReset");
  }
  slv::NodeRegistry names;
};

}  // namespace

// The reference is into the state's own object, so it must not be kept beyond that state.
const slv::NodeRegistry& registry() { return platform::currentState().get<EffectRegistry>().names; }

}  // namespace ostrelbehavior
