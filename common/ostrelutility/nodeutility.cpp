/*
 * Assembles a scene node that draws one mesh with one material. Both public builders go through
 * the same helper and differ just in the mesh descriptor they pass, so a change to the helper
 * affects quads and mesh files alike.
 */
#include "common/ostrelutility/nodeutility.h"

#include "platform/engine/script_state.h"

namespace {
NodeUtilityParts build(const std::string& materialpath, const std::optional<std::string>& diffuseimage,
                       platform::RenderDescriptor mesh) {
  NodeUtilityParts parts;
  // The scene hands out a reference, so the result carries a plain pointer to the node but shares
  // ownership of the two components.
  parts.node = &platform::currentEngine().get<platform::Scene>().createNode();
  parts.trans = platform::TransformComponent::create();
  parts.render = platform::RenderComponent::create();
  parts.node->AttachComponent(parts.trans);
  parts.node->AttachComponent(parts.render);
  // Without an image no texture descriptor is pushed, so the diffuse slot is left to the material.
  if (diffuseimage)
    parts.render->PushMetadata(platform::RenderTextureDescriptor{platform::slots::TEXTURE_DIFFUSE, *diffuseimage, {}});
  parts.render->PushMetadata(platform::MaterialDescriptor{materialpath});
  parts.render->PushMetadata(std::move(mesh));
  parts.render->CreateResource();
  return parts;
}
}  // namespace

NodeUtilityParts NodeUtility::CreateQuadNode(const std::string& materialpath, const std::optional<std::string>& diffuseimage) {
  return build(materialpath, diffuseimage, platform::QuadMeshDescriptor{false, false});
}

NodeUtilityParts NodeUtility::CreateMeshNode(const std::string& meshpath, const std::string& materialpath,
                                             const std::optional<std::string>& diffuseimage) {
  return build(materialpath, diffuseimage, platform::MeshFileDescriptor{platform::MemoryUsage::Static, meshpath});
}
