#include "common/ostrelutility/sequenceanimation.h"

#include <glm/gtc/quaternion.hpp>

#include "common/ostrelutility/emptyimage.h"
#include "platform/engine/script_state.h"

SequenceAnimation::SequenceAnimation(const std::string& material) {
  node = &platform::currentEngine().get<platform::Scene>().createNode();
  trans = platform::TransformComponent::create();
  trans->SetLocalRotation(rotation);
  render = platform::RenderComponent::create();
  node->AttachComponent(trans);
  node->AttachComponent(render);
  render->EraseRenderProperty(platform::RenderProperty::Cull);
  render->PushMetadata(platform::MaterialDescriptor{material});
  render->PushMetadata(platform::QuadMeshDescriptor{false, false});
  render->CreateResource();
  auto empty = emptyimage().GetImage();
  render->SetParameter(platform::slots::TEXTURE_DIFFUSE, empty);
  render->SetParameter(platform::slots::TEXTURE_OPACITY, empty);
}

bool SequenceAnimation::Play(const std::string& folder, const std::string& rgbname,
                             const std::optional<std::string>& alphaname, double fps, bool loop, int first,
                             std::optional<bool> keepsource) {
  imagepath = folder;
  rgbtexturename = rgbname;
  alphatexturename = alphaname;
  originalfps = realfps = fps;
  isloop = loop;
  beginid = first;
  originalalpha = realalpha = 1;
  playing = true;
  imagereader = AsyncTexture::create();
  imagereader->SetKeepSource(keepsource.value_or(false));
  std::optional<std::string> alphafile;
  if (alphaname) alphafile = folder + "/" + *alphaname;
  imagereader->SequentialLoad(fps, loop, first, folder + "/" + rgbname, alphafile);
  imagereader->Preloading();
  return true;
}

void SequenceAnimation::showEmpty() {
  auto empty = emptyimage().GetImage();
  rgbtexture = alphatexture = empty;
  render->SetParameter(platform::slots::TEXTURE_DIFFUSE, empty);
  render->SetParameter(platform::slots::TEXTURE_OPACITY, empty);
}

std::pair<bool, int> SequenceAnimation::Update(double dt) {
  if (!imagereader) {
    showEmpty();
    playing = false;
    return {playing, -1};
  }
  const auto r = imagereader->Update(dt);
  // A sequence without frames still answers for a looping clock: it counts as not playing.
  playing = r.playing && imagereader->isPlaying();
  if (r.rgb && playing) {
    rgbtexture = r.rgb;
    render->SetParameter(platform::slots::TEXTURE_DIFFUSE, r.rgb);
    if (r.alpha) {
      alphatexture = r.alpha;
      render->SetParameter(platform::slots::TEXTURE_OPACITY, r.alpha);
    }
  } else {
    showEmpty();
  }
  return {playing, r.frame};
}

void SequenceAnimation::RotateAnimation(float angle) {
  rotation = rotation * glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
  trans->SetLocalRotation(rotation);
}

void SequenceAnimation::SetShow(bool show) {
  if (show)
    render->SetRenderProperty(platform::RenderProperty::Show);
  else
    render->EraseRenderProperty(platform::RenderProperty::Show);
}
