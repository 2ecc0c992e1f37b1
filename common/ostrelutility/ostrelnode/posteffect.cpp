/*
 * Wraps an engine post effect and turns its material parameters into callable setters.
 * CreateResource should run before RegisterParameter, which looks up a slot and a render object
 * that the effect's script makes. A setter is bound to what that lookup found and does not search
 * again when called.
 */
#include "common/ostrelutility/ostrelnode/posteffect.h"

#include "common/core/utility.h"
#include "platform/engine/script_state.h"

PostEffect::PostEffect() : post(platform::PostEffectEntity::create()) {}

void PostEffect::CreateResource(const std::string& path) {
  post->PushMetadata(platform::PostEffectPathDescriptor{path});
  post->CreateResource();
}

void PostEffect::RegisterParameter(const std::string& name, const std::string& material) {
  const std::optional<platform::ParameterSlot> slot =
      platform::currentEngine().get<platform::MaterialSystem>().findParameterSlot(name);
  std::shared_ptr<platform::PostRenderObject> object = post->GetRenderObject(material);
  if (!slot) WARNING("post effect parameter " + name + ": no slot of that name is registered");
  if (!object) WARNING("post effect parameter " + name + ": the script made no render object for " + material);
  if (!slot || !object) {
    // An empty setter is still stored, so `setters.at(name)` finds something callable instead of
    // throwing.
    setters[name] = [](platform::ParameterValue) {};
    return;
  }
  // The setter does not keep the object alive beyond its effect.
  std::weak_ptr<platform::PostRenderObject> weak = object;
  // The slot is copied into the setter; once the render object is gone, lock() gives null and the
  // value is dropped.
  setters[name] = [weak, s = *slot](platform::ParameterValue value) {
    if (auto o = weak.lock()) o->SetParameter(s, std::move(value));
  };
}

void PostEffect::Enable() { post->Enable(); }
void PostEffect::Disable() { post->Disable(); }
