#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"

#include "common/ostrelutility/posteffect/postpass.h"
#include "platform/engine/script_state.h"

void pfacelifting::Register() {
  platform::currentEngine().get<platform::PostEffectHost>().RegisterModule(kPath,
                                                                           [] { return std::make_unique<pfacelifting>(); });
}

void pfacelifting::setRatio(glm::vec2 size) { BigEve->SetParameter(UNIFORM_RATIOASPECT, size.y / size.x); }

int pfacelifting::Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) {
  platform::MaterialSystem& materials = postMaterials();
  UNIFORM_RATIOASPECT = materials.RegisterParameterSlot("UNIFORM_RATIOASPECT");
  UNIFORM_LEFT_EYE = materials.RegisterParameterSlot("UNIFORM_LEFT_EYE");
  UNIFORM_RIGHT_EYE = materials.RegisterParameterSlot("UNIFORM_RIGHT_EYE");
  UNIFORM_RADIUS = materials.RegisterParameterSlot("UNIFORM_RADIUS");
  UNIFORM_LEFT_PTS = materials.RegisterParameterSlot("UNIFORM_LEFT_PTS");
  UNIFORM_RIGHT_PTS = materials.RegisterParameterSlot("UNIFORM_RIGHT_PTS");
  UNIFORM_COEF = materials.RegisterParameterSlot("UNIFORM_COEF");
  UNIFORM_NOSE = materials.RegisterParameterSlot("UNIFORM_NOSE");
  UNIFORM_FACESNUM = materials.RegisterParameterSlot("UNIFORM_FACESNUM");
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
