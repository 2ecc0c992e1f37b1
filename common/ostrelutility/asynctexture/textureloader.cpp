/*
 * Spreads texture requests over a pool of services on worker threads. Initialize registers the
 * service module and fills the pool, CreateTexture packs each request into an argument list for
 * the next service in turn, and Wait and Clear ask the whole pool. No texture comes back through
 * here: the answer goes straight to the agent named in the request.
 */
#include "common/ostrelutility/asynctexture/textureloader.h"

#include <algorithm>

#include "common/core/utility.h"
#include "common/ostrelutility/asynctexture/textureloadservice.h"
#include "platform/engine/script_state.h"

void TextureLoader::Initialize() {
  if (service) return;
  textureloadservice::Register();
  auto& workers = platform::currentEngine().get<platform::WorkerServices>();
  for (int i = 0; i < std::max(1, workers.GetWorkerCount()); ++i)
    if (auto made = workers.CreateService(textureloadservice::kPath)) services.push_back(std::move(made));
  // Set only when a service was made, so a non-null `service` also means the pool is not empty. If
  // none was made, a later Initialize tries again.
  if (!services.empty()) service = services.front();
}

void TextureLoader::CreateTexture(platform::ServiceAgent agent, std::int64_t index, int frame, int channel,
                                  const std::string& file, std::optional<bool> premul, std::optional<bool> keep) {
  if (!service) {
    if (!warned_) ERROR("textureloader: CreateTexture before Initialize, request of " + file + " dropped");
    warned_ = true;
    return;
  }
  path = file;
  // With three services the requests go to 0, 1, 2, 0 and so on; the check above keeps the divisor
  // from being zero.
  auto& target = services[next_++ % services.size()];
  // Built in place: a braced list would be copied value by value into the call.
  platform::ServiceArgs args;
  // The service reads these seven by position, so their order must match the indices used in its
  // "CreateTexture".
  args.reserve(7);
  args.emplace_back(agent);
  args.emplace_back(index);
  args.emplace_back(frame);
  args.emplace_back(channel);
  args.emplace_back(file);
  args.emplace_back(premul.value_or(false));
  args.emplace_back(keep.value_or(false));
  target->Call("CreateTexture", std::move(args));
}

bool TextureLoader::invokeAll(const char* operation) {
  if (services.empty()) return false;
  bool all = true;
  for (auto& s : services) {
    // Invoked before `all` is consulted, so one service that answers false does not keep the later
    // ones from being asked.
    auto r = s->Invoke(operation);
    all = all && r.kind() == platform::ServiceValue::Kind::Bool && r.asBool();
  }
  return all;
}

bool TextureLoader::Wait() { return invokeAll("Wait"); }
bool TextureLoader::Clear() { return invokeAll("Clear"); }

TextureLoader& textureloader() { return platform::currentState().get<TextureLoader>(); }
