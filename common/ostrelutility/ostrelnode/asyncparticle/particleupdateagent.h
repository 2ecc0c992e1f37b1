#pragma once
// The module that runs inside each particle worker service: it collects the frame's (emitter, span)
// pairs (Scheduled takes one pair, or a list of them: the service sends a frame's pairs in one call)
// and, on AsyncUpdate, updates them in order and reports to the entry's registered callback.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/particles.h"
#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

inline constexpr const char* kParticleUpdateAgentPath = "ostrelutility.ostrelnode.asyncparticle.particleupdateagent";

// What a Scheduled call carries: the emitter as it was when scheduled. The agent does not keep it
// alive; the service holds every scheduled emitter that still lives from the dispatch to the last
// report, so one freed before the dispatch is skipped and none is freed during an update.
struct ScheduledEmitter {
  std::weak_ptr<platform::ParticleEmitter> emitter;
};

class ParticleUpdateAgent : public platform::ServiceModule {
 public:
  ParticleUpdateAgent();
  // Registers the module with the current engine's worker services.
  static void Register();

  platform::ServiceAgent agent;
  std::int64_t callbackindex = 0;
  std::vector<std::pair<std::shared_ptr<ScheduledEmitter>, double>> Schedulelist;

 private:
  void Scheduled(const platform::ServiceArgs& pair);
  void AsyncUpdate();
};
