#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"

#include <string>
#include <tuple>

#include "common/core/callbackhandle.h"
#include "common/core/utility.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateagent.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

ParticleUpdateService& particleUpdateService() { return platform::currentState().get<ParticleUpdateService>(); }

void ParticleUpdateService::Initialize() {
  ServiceCallbackHandle* registry = serviceCallbackHandle();
  if (!registry) {
    ERROR("particle update service: no service callback registry; emitters are updated on the script thread");
    return;
  }
  std::tie(agent, callbackindex) = registry->RegisterCallback([this](const platform::ServiceArgs&) { return OnAsyncUpdateDone(); });
  auto& services = platform::currentEngine().get<platform::WorkerServices>();
  const int count = services.GetWorkerCount();
  LOG(static_cast<double>(count));
  index = 1;
  workers.clear();
  scheduled.clear();
  ParticleUpdateAgent::Register();
  for (int i = 0; i < count; ++i) {
    auto service = services.CreateService(kParticleUpdateAgentPath);
    if (!service) continue;  // logged by the service system
    service->Call("Initialize", {agent, callbackindex});
    workers.push_back(std::move(service));
  }
  // Only agents that exist can report: counting more would leave the context paused for ever.
  workercount = static_cast<int>(workers.size());
  initialized_ = true;
}

void ParticleUpdateService::Scheduled(const std::shared_ptr<platform::ParticleEmitter>& emitter,
                                      std::optional<double> timespan) {
  if (!emitter) return;
  const double span = timespan.value_or(kDefaultParticleSpan);
  frame_.emplace_back(emitter, span);
  if (workercount < 1) return;
  const std::string id = std::to_string(emitter->id());
  auto it = scheduled.find(id);
  if (it == scheduled.end()) {
    it = scheduled.emplace(id, index).first;
    index = index % workercount + 1;
  }
  workers[static_cast<std::size_t>(it->second - 1)]->Call(
      "Scheduled", {std::make_shared<ScheduledEmitter>(ScheduledEmitter{emitter}), span});
}

void ParticleUpdateService::AsyncUpdate() {
  auto frame = std::move(frame_);
  frame_.clear();
  if (workercount < 1) {
    if (!initialized_ && !warned_) {
      WARNING("particle update service dispatched before Initialize; emitters are updated on the script thread");
      warned_ = true;
    }
    for (auto& [weak, span] : frame)
      if (auto e = weak.lock()) e->Update(span);
    return;
  }
  // Alive until the last report: an answer delivered meanwhile may free a node.
  for (auto& [weak, span] : frame)
    if (auto e = weak.lock()) held_.push_back(std::move(e));
  donecount = 0;
  for (auto& w : workers) w->Call("AsyncUpdate");
  scheduled.clear();
  resumer = &platform::currentEngine().get<platform::WorkerServices>().GetCurrentContext();
  resumer->Pause();
}

platform::ServiceValue ParticleUpdateService::OnAsyncUpdateDone() {
  ++donecount;
  if (donecount == workercount && resumer) {
    held_.clear();
    resumer->Resume();
    resumer = nullptr;
  }
  return {};
}

bool ParticleUpdateService::Clear() {
  for (auto& w : workers) w->Call("Clear");
  return true;
}
