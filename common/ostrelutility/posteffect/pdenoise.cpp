/*
 * Filters the scene into the output in one pass. The filter object receives the size of one view
 * pixel in texture units, set at start and again on each resize. Initialize must come first,
 * because it creates both the object and the slot that setOffsets writes to.
 */
#include "common/ostrelutility/posteffect/pdenoise.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void pdenoise::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath, [] { return std::make_unique<pdenoise>(); });
}

// A 1280 x 720 view gives (1/1280, 1/720); neither side may be 0.
void pdenoise::setOffsets(glm::vec2 size) { Dn->SetParameter(PIXEL_OFFSETS, glm::vec2(1.0f / size.x, 1.0f / size.y)); }

int pdenoise::Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) {
  platform::MaterialSystem& materials = postMaterials();
  PIXEL_OFFSETS = materials.RegisterParameterSlot("PIXEL_OFFSETS");
  // Filled by the engine, not by this script.
  SQUARE_COORDNATE = materials.RegisterParameterSlot("SQUARE_COORDNATE", platform::SlotKind::Internal);
  Dn = host.CreateRenderObject(kDenoise);
  setOffsets(size);
  return Queue;
}

void pdenoise::Resizeview(glm::vec2 size) { setOffsets(size); }

void pdenoise::Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
                       const std::shared_ptr<platform::RenderTarget>& Scene,
                       const std::shared_ptr<platform::RenderTarget>& Output) {
  drawPass(pipeline, Output, *Dn, Scene);
}
