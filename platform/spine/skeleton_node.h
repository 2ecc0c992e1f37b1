#pragma once
// The skeletal-animation runtime's own scene node: a node of the engine's scene carrying a render
// component and a Spine component, attached in that order. The node belongs to the scene (nodes
// are never destroyed by their users); this handle only points at it.
//
//   auto skel = SkeletonNode::create();                       // in the current engine's scene
//   skel.spine()->PushResourceDescriptor({Kind::Atlas, "docs:a.atlas"});
//   skel.spine()->PushResourceDescriptor({Kind::Skeleton, "docs:a.skel"});
//   skel.render()->PushMetadata(MaterialDescriptor{"comm:documents/material/spine.material"});
//   bool ok = skel.CreateResource();
#include <memory>
#include <string>

#include "platform/engine/render.h"
#include "platform/engine/scene.h"
#include "platform/spine/spine_component.h"

namespace platform::spine {

class SkeletonNode {
 public:
  // A new node in `scene`, or in the current engine's scene.
  static SkeletonNode create(Scene& scene, std::string name = "spine");
  static SkeletonNode create();

  SceneNode& node() const { return *node_; }
  const std::shared_ptr<RenderComponent>& render() const { return render_; }
  const std::shared_ptr<SpineComponent>& spine() const { return spine_; }

  // Reads the Spine files queued on the Spine component, then creates the render resource from
  // what is queued on the render component (the material) plus the skeleton's own parts: the first
  // atlas page as the diffuse texture and the built-in quad as its mesh. All or nothing: false
  // (logged) when a file is missing or bad or the render resource fails, and both components keep
  // what they had; what was queued on the render component is used up either way.
  bool CreateResource();

 private:
  SkeletonNode(SceneNode& node, std::shared_ptr<RenderComponent> render, std::shared_ptr<SpineComponent> spine)
      : node_(&node), render_(std::move(render)), spine_(std::move(spine)) {}

  SceneNode* node_;
  std::shared_ptr<RenderComponent> render_;
  std::shared_ptr<SpineComponent> spine_;
};

}  // namespace platform::spine
