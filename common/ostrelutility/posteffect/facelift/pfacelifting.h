#pragma once
// Post effect: the face warp (bigger eyes, slimmer face). The face lift sets the face points on
// BigEve after every new video frame; this script keeps only the view's aspect ratio up to date.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/post_effect.h"

class pfacelifting : public platform::PostEffectScript {
 public:
  static constexpr const char* kPath = "comm:script/ostrelutility/posteffect/facelift/pfacelifting";
  static constexpr const char* kBiggerEyes = "comm:documents/material/biggereyes.material";

  pfacelifting() { Queue = 200; }
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // The aspect ratio follows the view size.
  void Resizeview(glm::vec2 size) override;
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  platform::ParameterSlot UNIFORM_RATIOASPECT = 0;
  platform::ParameterSlot UNIFORM_LEFT_EYE = 0;
  platform::ParameterSlot UNIFORM_RIGHT_EYE = 0;
  platform::ParameterSlot UNIFORM_RADIUS = 0;
  platform::ParameterSlot UNIFORM_LEFT_PTS = 0;
  platform::ParameterSlot UNIFORM_RIGHT_PTS = 0;
  platform::ParameterSlot UNIFORM_COEF = 0;
  platform::ParameterSlot UNIFORM_NOSE = 0;
  platform::ParameterSlot UNIFORM_FACESNUM = 0;
  std::shared_ptr<platform::PostRenderObject> BigEve;

 private:
  void setRatio(glm::vec2 size);
};
