#pragma once
// A skeletal animation from Spine atlas and skeleton files. Its scene node is the runtime's own
// node, carrying the render component and the Spine component, plus a transform of its own; the
// base constructors make none of these, and the inherited transform and child operations act on
// that node.
#include <memory>
#include <string>

#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/render.h"
#include "platform/spine/skeleton_node.h"
#include "platform/spine/spine_component.h"

class SpineNode : public TransNode {
 public:
  SpineNode();

  // Queues the atlas, then the skeleton on `spine`, the material on `render`, and creates the
  // node's resource: false when the atlas, skeleton or material cannot be loaded.
  bool CreateResource(const std::string& atlas, const std::string& skeleton, const std::string& material);
  void PushAnimation(const std::string& name, bool loop, double delay);
  void ClearAnimation();
  platform::spine::SpineStatus UpdateAnimation(double dt);
  bool SetSkin(const std::string& name);
  const platform::spine::Bone* FindBone(const std::string& name) const;
  // Acts only on a change of isshow.
  void SetShow(bool show);
  void BindPose();

  bool isshow = true;
  std::shared_ptr<platform::RenderComponent> render;
  std::shared_ptr<platform::spine::SpineComponent> spine;

 private:
  platform::spine::SkeletonNode skeleton_;
};
