#include "common/ostrelutility/asynctexture/textureloader.h"

#include "common/core/utility.h"
#include "common/ostrelutility/asynctexture/textureloadservice.h"
#include "platform/engine/script_state.h"

void TextureLoader::Initialize() {
  if (service) return;
  textureloadservice::Register();
  service = platform::currentEngine().get<platform::WorkerServices>().CreateService(textureloadservice::kPath);
}

void TextureLoader::CreateTexture(platform::ServiceAgent agent, std::int64_t index, int frame, int channel,
                                  const std::string& file, std::optional<bool> premul, std::optional<bool> keep) {
  if (file == path && agent == lastagent && index == lastindex) return;
  if (!service) {
    if (!warned_) ERROR("textureloader: CreateTexture before Initialize, request of " + file + " dropped");
    warned_ = true;
    return;
  }
  path = file;
  lastagent = agent;
  lastindex = index;
  service->Call("CreateTexture", {agent, index, frame, channel, file, premul.value_or(false), keep.value_or(false)});
}

bool TextureLoader::Wait() {
  if (!service) return false;
  auto r = service->Invoke("Wait");
  return r.kind() == platform::ServiceValue::Kind::Bool && r.asBool();
}

bool TextureLoader::Clear() {
  if (!service) return false;
  auto r = service->Invoke("Clear");
  return r.kind() == platform::ServiceValue::Kind::Bool && r.asBool();
}

TextureLoader& textureloader() { return platform::currentState().get<TextureLoader>(); }
