/*
 * Plays an image sequence on a quad. Play starts a fresh AsyncTexture, and Update steps it by the
 * frame time and puts the textures it returns into the quad's colour and opacity slots, or the
 * empty image into both when no frame is to be shown. Rotation adds up in one quaternion that is
 * handed on to the transform. The rate and opacity fades are two Ramp objects that change realfps
 * and realalpha, each moved on by its own update call and not by Update.
 */
#include "common/ostrelutility/sequenceanimation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "common/core/utility.h"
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
  // Both slots hold the empty image from the start, so the quad has textures before the first
  // Update, while rgbtexture and alphatexture stay null until then.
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
  // Ends the ramps of the earlier sequence; one left active would pull realfps or realalpha away
  // from the values just set.
  fpsRamp_.active = alphaRamp_.active = false;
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
  // There is no reader before the first Play: the frame number -1 stands for no frame.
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
  // Multiplies onto the rotation so far, so turns add up: two calls with 0.5 radians leave the
  // quad turned by 1 radian about z.
  rotation = rotation * glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
  trans->SetLocalRotation(rotation);
}

void SequenceAnimation::SetShow(bool show) {
  if (show)
    render->SetRenderProperty(platform::RenderProperty::Show);
  else
    render->EraseRenderProperty(platform::RenderProperty::Show);
}

void SequenceAnimation::Ramp::start(double& value, double target, double seconds) {
  // A value that is no number (a rate that Play was given and the load refused) cannot be a
  // start: the ramp starts at its target.
  from = std::isfinite(value) ? value : target;
  to = target;
  time = seconds;
  elapsed = 0;
  active = true;
  // A step of 0 settles the value at once: with a time of 0 the test 0 >= 0 ends the ramp on its
  // target, otherwise the value becomes `from`.
  step(value, 0);
}

void SequenceAnimation::Ramp::step(double& value, double dt) {
  if (!active) return;
  elapsed += elapsedSeconds(dt);
  if (elapsed >= time) {
    // The target is assigned rather than computed, so the ramp ends on it exactly, also when the
    // last step overshoots.
    value = to;
    active = false;
    return;
  }
  // From 10 to 30 over 2 s, 0.5 s in: 10 + 20 * 0.25 = 15.
  value = from + (to - from) * (elapsed / time);
}

namespace {

// With a NaN or infinite time, elapsed >= time would never hold and the ramp would not end.
bool isFadeTime(double seconds) { return std::isfinite(seconds) && seconds >= 0; }

}  // namespace

void SequenceAnimation::FadeFps(double fps, double seconds) {
  if (!isFrameRate(fps) || !isFadeTime(seconds)) {
    ERROR("SequenceAnimation FadeFps: to " + numberText(fps) + " in " + numberText(seconds) +
          " s refused, a frame rate is a finite number above 0 and a time a finite number of seconds from 0");
    return;
  }
  fpsRamp_.start(realfps, fps, seconds);
}

void SequenceAnimation::UpdateFps(double dt) { fpsRamp_.step(realfps, dt); }

void SequenceAnimation::FadeAlpha(double alpha, double seconds) {
  // std::clamp lets NaN through, so it is refused here; infinities pass and are clamped to 0 or 1.
  if (std::isnan(alpha) || !isFadeTime(seconds)) {
    ERROR("SequenceAnimation FadeAlpha: to " + numberText(alpha) + " in " + numberText(seconds) +
          " s refused, an opacity is a number and a time a finite number of seconds from 0");
    return;
  }
  alphaRamp_.start(realalpha, std::clamp(alpha, 0.0, 1.0), seconds);
}

void SequenceAnimation::UpdateAlpha(double dt) { alphaRamp_.step(realalpha, dt); }
