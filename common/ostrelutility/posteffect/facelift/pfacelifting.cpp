/*
 * Draws the scene into the output through a single warp object. Initialize creates that object and
 * gives it the view's aspect ratio, a resize refreshes the ratio, and Process makes one full pass.
 * The resize and draw steps rely on BigEve, so Initialize has to come first.
 */
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void pfacelifting::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath,
                                                                           [] { return std::make_unique<pfacelifting>(); });
}

// The ratio is height over width: 1280 x 720 gives 0.5625. The width must not be 0.
void pfacelifting::setRatio(glm::vec2 size) { BigEve->SetParameter(UNIFORM_RATIOASPECT, size.y / size.x); }

int pfacelifting::Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) {
  platform::MaterialSystem& materials = postMaterials();
  registerFaceWarpSlots(materials);
  BigEve = host.CreateRenderObject(kBiggerEyes);
  setRatio(size);
  return Queue;
}

void pfacelifting::Resizeview(glm::vec2 size) { setRatio(size); }

void pfacelifting::Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
                           const std::shared_ptr<platform::RenderTarget>& Scene,
                           const std::shared_ptr<platform::RenderTarget>& Output) {
  drawPass(pipeline, Output, *BigEve, Scene);
}
