#pragma once
// Root of the node family: an object that owns one scene node of the engine's scene. Children are
// attached below it; the family never destroys a scene node (unwanted objects are hidden or
// detached by their owners).
#include <memory>

#include "platform/engine/scene.h"

namespace platform {
class BindRectComponent;
}

class VirtualNode {
 public:
  // Makes the scene node in the current engine's scene.
  VirtualNode();
  virtual ~VirtualNode() = default;
  VirtualNode(const VirtualNode&) = delete;
  VirtualNode& operator=(const VirtualNode&) = delete;

  void AttachComponent(const platform::ComponentPtr& component);
  void AttachNode(VirtualNode& other);
  void DetachNode(VirtualNode& other);

  platform::SceneNode* node = nullptr;
  // The hit rectangle a BindRectNode put on this object last (one per object: a later one replaces
  // it for every BindRectNode made for the object).
  std::shared_ptr<platform::BindRectComponent> _bindbox;

 protected:
  // For classes whose scene node comes from elsewhere: no scene node is made.
  struct AdoptNode {};
  explicit VirtualNode(AdoptNode) {}
};
