#pragma once
// The post-effect scripts of the common platform on the engine's post-effect host: every script
// registered, its materials written, and one camera whose effects run behind a lead-in effect that
// draws nothing. So a script under test reads the lead-in's output as its Scene, never the
// camera's Original, and writes the camera's final Output.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/filter/mirror.h"
#include "common/filter/thresholding.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/ostrelnode/posteffect.h"
#include "common/ostrelutility/posteffect/bloom.h"
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"
#include "common/ostrelutility/posteffect/pdenoise.h"
#include "common/ostrelutility/posteffect/posteffectscripts.h"
#include "platform/engine/post_effect.h"
#include "tests/support/resources.h"

namespace testsupport {

class PostWorld : public ResourceWorld {
 public:
  static constexpr const char* kLeadIn = "comm:script/test/leadin";

  PostWorld() {
    registerPostEffectScripts();
    for (const char* m : {bloom::kLuminance, bloom::kGaussianBlur, bloom::kCombine, pdenoise::kDenoise,
                          pfacelifting::kBiggerEyes, mirror::kMirror, thresholding::kThresholding})
      writeFile(m);
    host().RegisterModule(kLeadIn, [] { return std::make_unique<LeadIn>(); });
    attach(kLeadIn);
  }

  platform::PostEffectHost& host() { return engine().get<platform::PostEffectHost>(); }
  platform::MaterialSystem& materials() { return engine().get<platform::MaterialSystem>(); }
  platform::ParameterSlot slot(const std::string& name) { return *materials().findParameterSlot(name); }

  // Loads the script at `path` into a new effect on the camera; the script as its own class.
  template <class Script>
  Script& load(const std::string& path) {
    return dynamic_cast<Script&>(*attach(path).script());
  }

  // One frame of the camera's effects; the run of the script at `path`.
  const platform::PostRun& run(const std::string& path) {
    host().clearRecord();
    host().ProcessCamera(*camera.camera);
    for (const auto& r : host().runs())
      if (r.script == path) return r;
    throw std::logic_error("no run of " + path);
  }
  // The recorded passes of the script at `path` in the last frame.
  std::vector<platform::PostEvent> events(const std::string& path) {
    std::vector<platform::PostEvent> out;
    for (const auto& e : host().events())
      if (e.script == path) out.push_back(e);
    return out;
  }

  CameraNode camera;
  std::vector<std::unique_ptr<PostEffect>> effects;

 private:
  struct LeadIn : platform::PostEffectScript {
    int Initialize(platform::PostEffectScriptHost&, glm::vec2) override { return Queue; }
    void Resizeview(glm::vec2) override {}
    void Process(platform::PostPipeline&, const std::shared_ptr<platform::RenderTarget>&,
                 const std::shared_ptr<platform::RenderTarget>&, const std::shared_ptr<platform::RenderTarget>&) override {}
  };

  platform::PostEffectEntity& attach(const std::string& path) {
    effects.push_back(std::make_unique<PostEffect>());
    PostEffect& post = *effects.back();
    post.CreateResource(path);
    if (!post.post->isCreated()) throw std::logic_error("not loaded: " + path);
    camera.AttachPostEffect(post);
    return *post.post;
  }
};

// The value of a slot on a render object, of the kind expected.
template <class T>
T parameterOf(const platform::PostRenderObject& object, platform::ParameterSlot slot) {
  const platform::ParameterValue* v = object.GetParameter(slot);
  if (!v) throw std::logic_error("slot not set");
  return std::get<T>(*v);
}

}  // namespace testsupport
