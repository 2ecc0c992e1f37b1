#pragma once
// Spreads the frame's particle updates over the worker threads: one agent service per worker,
// each emitter of a frame to one agent (new emitters in turn), and, once a frame, a dispatch that
// hands each agent its frame's emitters in one Scheduled call (a list of (emitter, span) pairs),
// then AsyncUpdate, and pauses the script context until every agent has reported.
//
// The entry that uses it calls Initialize once (with the service callback registry offered),
// AsyncUpdate once a frame after everything that schedules, and Clear at teardown.
//
// An emitter is updated at most kMaxEmitterUpdatesPerFrame times a frame: a tree that schedules it
// more often (a repeater over the update) would otherwise walk its particles thousands of times a
// frame. Further schedules in that frame are dropped, with one WARNING per emitter until Clear.
//
// Without an agent (no worker, no agent service could be made, or no Initialize yet) the frame's
// emitters are updated on the script thread at the dispatch and nothing is paused.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/particles.h"
#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

inline constexpr int kMaxEmitterUpdatesPerFrame = 4;

class ParticleUpdateService {
 public:
  void Initialize();
  // One update of the emitter by `timespan` (kDefaultParticleSpan when absent) at the next
  // dispatch, unless it has kMaxEmitterUpdatesPerFrame already; no emitter: nothing.
  void Scheduled(const std::shared_ptr<platform::ParticleEmitter>& emitter, std::optional<double> timespan = std::nullopt);
  void AsyncUpdate();
  platform::ServiceValue OnAsyncUpdateDone();
  bool Clear();

  platform::ServiceAgent agent;
  std::int64_t callbackindex = 0;
  int workercount = 0;
  std::vector<std::shared_ptr<platform::Service>> workers;
  int index = 1;
  std::map<std::string, int> scheduled;
  int donecount = 0;
  platform::ServiceContext* resumer = nullptr;

 private:
  struct Pending {
    std::weak_ptr<platform::ParticleEmitter> emitter;
    double span = 0.0;
    int worker = 0;  // position in workers, from 1; 0 without agents
  };

  // The emitter's agent in this frame (new emitters in turn), from 1; needs an agent.
  int workerFor(const platform::ParticleEmitter& emitter);

  bool initialized_ = false;
  bool warned_ = false;
  // The emitters scheduled since the last dispatch, in order, not kept alive.
  std::vector<Pending> frame_;
  // Updates of each emitter since the last dispatch, and the emitters warned about since Clear.
  std::map<platform::ParticleEmitter::Id, int> updates_;
  std::set<platform::ParticleEmitter::Id> overrun_;
  // What the dispatch handed the agents, alive until the last report.
  std::vector<std::shared_ptr<platform::ParticleEmitter>> held_;
};

// The current script state's service.
ParticleUpdateService& particleUpdateService();
