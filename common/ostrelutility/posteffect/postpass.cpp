/*
 * Holds the shared steps of a post-effect draw.
 */
#include "common/ostrelutility/posteffect/postpass.h"

#include "platform/engine/script_state.h"

std::shared_ptr<platform::RenderTargetTexture> colorOf(const std::shared_ptr<platform::RenderTarget>& target) {
  return target ? target->GetAttachment(platform::RenderTargetAttachment::Color0) : nullptr;
}

void drawPass(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& target,
              platform::PostRenderObject& object, const std::shared_ptr<platform::RenderTarget>& source) {
  // The target is pushed before the clear so that the clear and the draw go to it. It is not
  // popped here.
  pipeline.PushRenderTarget(target);
  pipeline.ClearColor();
  object.SetParameter(platform::slots::TEXTURE_DIFFUSE, colorOf(source));
  object.Draw(pipeline);
}

platform::MaterialSystem& postMaterials() { return platform::currentEngine().get<platform::MaterialSystem>(); }
