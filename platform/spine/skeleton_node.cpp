#include "platform/spine/skeleton_node.h"

#include "platform/engine/script_state.h"

namespace platform::spine {

SkeletonNode SkeletonNode::create(Scene& scene, std::string name) {
  SceneNode& node = scene.createNode(std::move(name));
  auto render = RenderComponent::create();
  auto spine = SpineComponent::create();
  node.AttachComponent(render);
  node.AttachComponent(spine);
  return SkeletonNode(node, std::move(render), std::move(spine));
}

SkeletonNode SkeletonNode::create() { return create(currentEngine().get<Scene>()); }

bool SkeletonNode::CreateResource() {
  auto files = spine_->readFiles();
  if (!files) {
    // The render component consumes its queue on every attempt; so must this one, or a material
    // queued for it (perhaps a missing one) would spoil the next creation.
    render_->DropQueuedDescriptors();
    return false;
  }
  const RenderDescriptor page(std::in_place_type<RenderTextureDescriptor>,
                              RenderTextureDescriptor{slots::TEXTURE_DIFFUSE, files->atlas->pages.front().path,
                                                      TextureSettings{}});
  const RenderDescriptor quad(std::in_place_type<QuadMeshDescriptor>);
  render_->PushMetadata(page);
  render_->PushMetadata(quad);
  if (!render_->CreateResource()) {
    if (hasCurrentState())
      currentEngine().log().write(LogLevel::Error, "spine: render resource of " + files->skeletonPath +
                                                       " failed: " + render_->lastError());
    return false;
  }
  spine_->adopt(std::move(*files));
  return true;
}

}  // namespace platform::spine
