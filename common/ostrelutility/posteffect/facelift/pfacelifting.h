#pragma once
// Post effect: the face warp (bigger eyes, slimmer face). The face lift sets the face points on
// BigEve after every new video frame; this script keeps only the view's aspect ratio up to date.
#include <memory>

#include <glm/vec2.hpp>

#include "common/facewarpslots.h"
#include "platform/engine/post_effect.h"

class pfacelifting : public platform::PostEffectScript, public FaceWarpSlots {
 public:
  static constexpr const char* kPath = "comm:script/ostrelutility/posteffect/facelift/pfacelifting";

  pfacelifting() { Queue = 200; }
  static void Register();

  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override;
  // The aspect ratio follows the view size.
  void Resizeview(glm::vec2 size) override;
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& Original,
               const std::shared_ptr<platform::RenderTarget>& Scene,
               const std::shared_ptr<platform::RenderTarget>& Output) override;

  std::shared_ptr<platform::PostRenderObject> BigEve;

 private:
  void setRatio(glm::vec2 size);
};
