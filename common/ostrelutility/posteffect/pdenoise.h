#pragma once
// Post effect: a 3 x 3 denoise filter over the picture; its material samples the neighbours one
// pixel of the view apart.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/post_effect.h"

class pdenoise : public platform::PostEffectScript {
 public:
  static constexpr const char* kPath = "comm:script/ostrelutility/posteffect/pdenoise";
  static constexpr const char* kDenoise = "comm:documents/material/denoise.material";

  pdenoise() { Queue = 100; }
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // The pixel offsets follow the view size.
  void Resizeview(glm::vec2 size) override;
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  platform::ParameterSlot PIXEL_OFFSETS = 0;
  platform::ParameterSlot SQUARE_COORDNATE = 0;
  std::shared_ptr<platform::PostRenderObject> Dn;

 private:
  void setOffsets(glm::vec2 size);
};
