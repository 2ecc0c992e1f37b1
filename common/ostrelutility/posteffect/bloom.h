#pragma once
// Post effect: a glow over the bright parts of the picture. The bright parts are taken at a
// quarter of the view size in each direction, blurred there in two targets used in turn, and
// combined with the full-size scene.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/post_effect.h"

class bloom : public platform::PostEffectScript {
 public:
  static constexpr const char* kPath = "comm:script/ostrelutility/posteffect/bloom";
  static constexpr const char* kLuminance = "comm:documents/material/luminance.material";
  static constexpr const char* kGaussianBlur = "comm:documents/material/gaussianblur.material";
  static constexpr const char* kCombine = "comm:documents/material/combine.material";

  bloom() { Queue = 500; }
  // Registers the module with the engine's post-effect host under kPath.
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // New blur steps from the new size. The targets are not made again: they keep their first size.
  void Resizeview(glm::vec2 size) override;
  // Bright parts, blur horizontal, vertical, horizontal, horizontal, then the combine into Output.
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  platform::ParameterSlot LUMINACE_THRESHOLD = 0;
  platform::ParameterSlot GAUSSIAN_STEP = 0;
  platform::ParameterSlot COMBINE_WEIRHT = 0;
  platform::ParameterSlot GAUSSUAN_COORDNATE = 0;

  std::shared_ptr<platform::PostRenderObject> RoLumi, RoGuassX, RoGuassY, RoCombine;
  std::shared_ptr<platform::RenderTarget> Rt1, Rt2;
  // One texel of the blur targets, doubled: (2 / width, 2 / height) of a quarter of the view.
  glm::vec2 step{0.0f, 0.0f};

 private:
  void setSteps(glm::vec2 size);
};
