#pragma once
// A particle node whose per-tick update runs on the worker threads: AsyncUpdate hands the emitter
// and the time to the particle update service, which updates it during the frame's dispatch.
#include <optional>
#include <string>

#include "common/ostrelutility/ostrelnode/particlenode.h"

class AsyncParticleNode : public ParticleNode {
 public:
  bool CreateResource(const std::string& config) override;
  // Scheduled on the service (kDefaultParticleSpan without a time); nothing is updated here.
  void AsyncUpdate(std::optional<double> span = std::nullopt) override;
};
