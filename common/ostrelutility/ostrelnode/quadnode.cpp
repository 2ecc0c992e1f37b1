/*
 * Bypasses the base class's CreateResource, because the engine's quad needs no vertex or index
 * stream.
 */
#include "common/ostrelutility/ostrelnode/quadnode.h"

bool QuadNode::CreateResource(const std::string& material, bool flip, bool flat) {
  render->PushMetadata(platform::MaterialDescriptor{material});
  render->PushMetadata(platform::QuadMeshDescriptor{flip, flat});
  return render->CreateResource();
}
