#pragma once
// Root of the node family: an object that owns one scene node of the engine's scene. Children are
// attached below it; the family never destroys a scene node (unwanted objects are hidden or
// detached by their owners).
#include "platform/engine/scene.h"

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

 protected:
  // For classes whose scene node comes from elsewhere: no scene node is made.
  struct AdoptNode {};
  explicit VirtualNode(AdoptNode) {}
};
