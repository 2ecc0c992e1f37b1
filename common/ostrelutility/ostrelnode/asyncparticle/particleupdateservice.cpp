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
  int& updates = updates_[emitter->id()];
  if (updates >= kMaxEmitterUpdatesPerFrame) {
    if (overrun_.insert(emitter->id()).second)
      WARNING("particle emitter " + std::to_string(emitter->id()) + " scheduled more than " +
              std::to_string(kMaxEmitterUpdatesPerFrame) + " times in a frame: the further updates of the frame are dropped");
    return;
  }
  ++updates;
  // Each agent gets its pairs in one call at the dispatch, in the order they were scheduled.
  frame_.push_back({emitter, timespan.value_or(kDefaultParticleSpan), workercount >= 1 ? workerFor(*emitter) : 0});
}

int ParticleUpdateService::workerFor(const platform::ParticleEmitter& emitter) {
  const std::string id = std::to_string(emitter.id());
  auto it = scheduled.find(id);
  if (it == scheduled.end()) {
    it = scheduled.emplace(id, index).first;
    index = index % workercount + 1;
  }
  return it->second;
}

void ParticleUpdateService::AsyncUpdate() {
  auto frame = std::move(frame_);
  frame_.clear();
  updates_.clear();
  if (workercount < 1) {
    if (!initialized_ && !warned_) {
      WARNING("particle update service dispatched before Initialize; emitters are updated on the script thread");
      warned_ = true;
    }
    for (const Pending& p : frame)
      if (auto e = p.emitter.lock()) e->Update(p.span);
    return;
  }
  // Alive until the last report: an answer delivered meanwhile may free a node. One freed before
  // the dispatch is still listed: its agent skips it.
  std::vector<platform::ServiceArgs> lists(workers.size());
  for (Pending& p : frame) {
    auto e = p.emitter.lock();
    // Scheduled before Initialize (or before agents were made again): its agent is chosen now.
    if (p.worker < 1 || p.worker > workercount) {
      if (!e) continue;
      p.worker = workerFor(*e);
    }
    if (e) held_.push_back(std::move(e));
    platform::ServiceArgs pair;
    pair.reserve(2);
    pair.emplace_back(std::make_shared<ScheduledEmitter>(ScheduledEmitter{std::move(p.emitter)}));
    pair.emplace_back(p.span);
    lists[static_cast<std::size_t>(p.worker - 1)].emplace_back(std::move(pair));
  }
  donecount = 0;
  for (std::size_t w = 0; w < workers.size(); ++w) {
    if (!lists[w].empty()) {
      // Moved in whole: a braced list would copy every pair.
      platform::ServiceArgs args;
      args.emplace_back(std::move(lists[w]));
      workers[w]->Call("Scheduled", std::move(args));
    }
    workers[w]->Call("AsyncUpdate");
  }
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
  overrun_.clear();
  for (auto& w : workers) w->Call("Clear");
  return true;
}
