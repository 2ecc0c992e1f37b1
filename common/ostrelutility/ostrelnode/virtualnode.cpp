#include "common/ostrelutility/ostrelnode/virtualnode.h"

#include "platform/engine/script_state.h"

VirtualNode::VirtualNode() : node(&platform::currentEngine().get<platform::Scene>().createNode()) {}

void VirtualNode::AttachComponent(const platform::ComponentPtr& component) { node->AttachComponent(component); }

void VirtualNode::AttachNode(VirtualNode& other) { node->AttachNode(*other.node); }

void VirtualNode::DetachNode(VirtualNode& other) { node->DetachNode(*other.node); }
