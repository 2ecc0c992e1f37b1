#pragma once
// Post effect filter: mirrors the picture; its material takes the scale 0.5.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/post_effect.h"

class mirror : public platform::PostEffectScript {
 public:
  static constexpr const char* kPath = "comm:script/filter/mirror";
  static constexpr const char* kMirror = "comm:documents/filter/material/mirror.material";

  mirror() { Queue = 200; }
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // Nothing depends on the view size.
  void Resizeview(glm::vec2) override {}
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  platform::ParameterSlot UNIFORM_SCALE = 0;
  std::shared_ptr<platform::PostRenderObject> Mr;
};
