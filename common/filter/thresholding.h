/*
 * Declares a one-pass filter that the post-effect host creates by path once Register has run;
 * Initialize then prepares what Process draws with.
 */
#pragma once
// Post effect filter: thresholds the picture at 0.5.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/post_effect.h"

class thresholding : public platform::PostEffectScript {
 public:
  static constexpr const char* kPath = "comm:script/filter/thresholding";
  static constexpr const char* kThresholding = "comm:documents/filter/material/thresholding.material";

  // Set at construction, so the value is there before Initialize, which returns it unchanged.
  thresholding() { Queue = 100; }
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // Nothing depends on the view size.
  void Resizeview(glm::vec2) override {}
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  platform::ParameterSlot UNIFORM_THRESHOLD = 0;
  // Null until Initialize; Process dereferences it unchecked.
  std::shared_ptr<platform::PostRenderObject> Ts;
};
