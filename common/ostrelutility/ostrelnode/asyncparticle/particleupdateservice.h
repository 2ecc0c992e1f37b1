#pragma once
// Spreads the frame's particle updates over the worker threads: one agent service per worker,
// each emitter of a frame to one agent (new emitters in turn), and, once a frame, a dispatch that
// pauses the script context until every agent has reported. The entry that uses it calls
// Initialize once (with the service callback registry offered), AsyncUpdate once a frame after
// everything that schedules, and Clear at teardown.
//
// Without an agent (no worker, no agent service could be made, or no Initialize yet) the frame's
// emitters are updated on the script thread at the dispatch and nothing is paused.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/particles.h"
#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

class ParticleUpdateService {
 public:
  void Initialize();
  // One update of the emitter by `timespan` (kDefaultParticleSpan when absent) at the next
  // dispatch; no emitter: nothing.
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
  bool initialized_ = false;
  bool warned_ = false;
  // The emitters scheduled since the last dispatch, not kept alive, with their spans (the spans are
  // used only on the script thread's path).
  std::vector<std::pair<std::weak_ptr<platform::ParticleEmitter>, double>> frame_;
  // What the dispatch handed the agents, alive until the last report.
  std::vector<std::shared_ptr<platform::ParticleEmitter>> held_;
};

// The current script state's service.
ParticleUpdateService& particleUpdateService();
