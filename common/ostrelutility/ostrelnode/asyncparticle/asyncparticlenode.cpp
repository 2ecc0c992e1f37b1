/*
 * Creates the emitter as the base particle node does, but queues its updates on the script state's
 * service instead of running them.
 */
#include "common/ostrelutility/ostrelnode/asyncparticle/asyncparticlenode.h"

#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"

bool AsyncParticleNode::CreateResource(const std::string& config) { return ParticleNode::CreateResource(config); }

void AsyncParticleNode::AsyncUpdate(std::optional<double> span) { particleUpdateService().Scheduled(emitter, span); }
