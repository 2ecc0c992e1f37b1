#include "common/ostrelutility/ostrelnode/virtualnode.h"

#include "platform/engine/script_state.h"

VirtualNode::VirtualNode() : node(&platform::currentEngine().get<platform::Scene>().createNode()) {}

// A class that adopts its scene node may not have one yet; then these do nothing.
void VirtualNode::AttachComponent(const platform::ComponentPtr& component) {
  if (node) node->AttachComponent(component);
}

void VirtualNode::AttachNode(VirtualNode& other) {
  if (node && other.node) node->AttachNode(*other.node);
}

void VirtualNode::DetachNode(VirtualNode& other) {
  if (node && other.node) node->DetachNode(*other.node);
}
