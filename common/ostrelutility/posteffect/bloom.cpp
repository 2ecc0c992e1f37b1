/*
 * Extracts bright areas into a small target, blurs them by passing the picture between two
 * targets, and adds the result to the scene in a last draw with two textures. Initialize must run
 * first, since it registers the slots and makes the objects that the resize and draw steps use.
 */
#include "common/ostrelutility/posteffect/bloom.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void bloom::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath, [] { return std::make_unique<bloom>(); });
}

void bloom::setSteps(glm::vec2 size) {
  // For a 1920 x 1080 view this is 480 x 270, giving steps of 2/480 and 2/270. Neither side of the
  // view may be 0.
  const glm::vec2 targetSize = size / 4.0f;
  step = glm::vec2(2.0f / targetSize.x, 2.0f / targetSize.y);
  RoGuassX->SetParameter(GAUSSIAN_STEP, glm::vec2(step.x, 0.0f));
  RoGuassY->SetParameter(GAUSSIAN_STEP, glm::vec2(0.0f, step.y));
}

int bloom::Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) {
  platform::MaterialSystem& materials = postMaterials();
  LUMINACE_THRESHOLD = materials.RegisterParameterSlot("LUMINACE_THRESHOLD");
  GAUSSIAN_STEP = materials.RegisterParameterSlot("GAUSSIAN_STEP");
  COMBINE_WEIRHT = materials.RegisterParameterSlot("COMBINE_WEIRHT");
  // Filled by the engine, not by this script.
  GAUSSUAN_COORDNATE = materials.RegisterParameterSlot("GAUSSUAN_COORDNATE", platform::SlotKind::Internal);

  RoLumi = host.CreateRenderObject(kLuminance);
  RoLumi->SetParameter(LUMINACE_THRESHOLD, 1.0f);
  // Two objects share one blur material so that each can keep its own step direction.
  RoGuassX = host.CreateRenderObject(kGaussianBlur);
  RoGuassY = host.CreateRenderObject(kGaussianBlur);
  setSteps(size);
  RoCombine = host.CreateRenderObject(kCombine);
  RoCombine->SetParameter(COMBINE_WEIRHT, glm::vec2(1.0f, 2.0f));

  // The conversion drops fractions: a width of 1366 gives a target 341 wide, while setSteps works
  // with 341.5.
  const glm::ivec2 targetSize(size / 4.0f);
  Rt1 = host.CreateRenderTarget("A", targetSize);
  Rt2 = host.CreateRenderTarget("B", targetSize);
  return Queue;
}

void bloom::Resizeview(glm::vec2 size) { setSteps(size); }

void bloom::Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
                    const std::shared_ptr<platform::RenderTarget>& Scene,
                    const std::shared_ptr<platform::RenderTarget>& Output) {
  // Rt1 and Rt2 alternate so that no pass reads the target it is drawing into. After these five
  // passes the result is in Rt1, which the combine reads.
  drawPass(pipeline, Rt1, *RoLumi, Scene);
  drawPass(pipeline, Rt2, *RoGuassX, Rt1);
  drawPass(pipeline, Rt1, *RoGuassY, Rt2);
  drawPass(pipeline, Rt2, *RoGuassX, Rt1);
  drawPass(pipeline, Rt1, *RoGuassX, Rt2);

  pipeline.PushRenderTarget(Output);
  pipeline.ClearColor();
  // drawPass sets a single source texture, so this two-texture pass is written out by hand.
  RoCombine->SetParameter(platform::slots::TEXTURE_DIFFUSE, colorOf(Scene));
  RoCombine->SetParameter(platform::slots::TEXTURE_GLOSSINESS, colorOf(Rt1));
  RoCombine->Draw(pipeline);
}
