/*
 * Runs a single pass: Initialize creates the render object, and Process draws Scene through it
 * into Output without using Original. Process dereferences Mr, so Initialize must have run.
 */
#include "common/filter/mirror.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void mirror::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath, [] { return std::make_unique<mirror>(); });
}

int mirror::Initialize(platform::PostEffectScriptHost& host, glm::vec2) {
  // The slot must be registered before the SetParameter below, which uses its value.
  UNIFORM_SCALE = postMaterials().RegisterParameterSlot("UNIFORM_SCALE");
  Mr = host.CreateRenderObject(kMirror);
  Mr->SetParameter(UNIFORM_SCALE, 0.5f);
  return Queue;
}

void mirror::Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
                     const std::shared_ptr<platform::RenderTarget>& Scene,
                     const std::shared_ptr<platform::RenderTarget>& Output) {
  drawPass(pipeline, Output, *Mr, Scene);
}
