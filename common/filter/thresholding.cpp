/*
 * Draws the picture once through the thresholding material, from Scene into Output; the original
 * picture is not used. Register gives the host a factory that makes a new object on each call, so
 * instances share no state.
 */
#include "common/filter/thresholding.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void thresholding::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath,
                                                                           [] { return std::make_unique<thresholding>(); });
}

int thresholding::Initialize(platform::PostEffectScriptHost& host, glm::vec2) {
  UNIFORM_THRESHOLD = postMaterials().RegisterParameterSlot("UNIFORM_THRESHOLD");
  Ts = host.CreateRenderObject(kThresholding);
  // Set once here; Process does not touch the threshold, so it stays the same from frame to frame.
  Ts->SetParameter(UNIFORM_THRESHOLD, 0.5f);
  return Queue;
}

void thresholding::Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
                           const std::shared_ptr<platform::RenderTarget>& Scene,
                           const std::shared_ptr<platform::RenderTarget>& Output) {
  drawPass(pipeline, Output, *Ts, Scene);
}
