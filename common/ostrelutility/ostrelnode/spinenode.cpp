#include "common/ostrelutility/ostrelnode/spinenode.h"

#include "platform/engine/script_state.h"

platform::SceneNode& createSpineSceneNode(std::shared_ptr<platform::RenderComponent>& render,
                                          std::shared_ptr<platform::spine::SpineComponent>& spine) {
  platform::SceneNode& node = platform::currentEngine().get<platform::Scene>().createNode("spine");
  render = platform::RenderComponent::create();
  spine = platform::spine::SpineComponent::create();
  node.AttachComponent(render);
  node.AttachComponent(spine);
  return node;
}

SpineNode::SpineNode() : TransNode(AdoptNode{}) {
  node = &createSpineSceneNode(render, spine);
  trans = platform::TransformComponent::create();
  node->AttachComponent(trans);
}

bool SpineNode::CreateResource(const std::string& atlas, const std::string& skeleton, const std::string& material) {
  using platform::spine::SpinePathDescriptor;
  spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Atlas, atlas});
  spine->PushResourceDescriptor({SpinePathDescriptor::Kind::Skeleton, skeleton});
  render->PushMetadata(platform::MaterialDescriptor{material});
  if (!spine->CreateResource()) {
    // The material waits for a later attempt together with the files.
    return false;
  }
  // The runtime writes the skeleton's geometry into this stream as it poses it.
  auto vertices = platform::VertexStream::create();
  vertices->SetVertexType(platform::slots::ATTRIBUTE_POSITION, platform::DataType::Float32,
                          platform::DataType::Float32, 3);
  vertices->SetVertexType(platform::slots::ATTRIBUTE_COORDNATE0, platform::DataType::Float32,
                          platform::DataType::Float32, 2);
  platform::MeshStreamDescriptor mesh;
  mesh.mode = platform::RenderMode::Triangles;
  mesh.vertices = std::move(vertices);
  mesh.vertexMemory = platform::MemoryUsage::Dynamic;
  mesh.indices = platform::IndexStream::create();
  mesh.indexMemory = platform::MemoryUsage::Dynamic;
  render->PushMetadata(std::move(mesh));
  return render->CreateResource();
}

void SpineNode::PushAnimation(const std::string& name, bool loop, double delay) { spine->PushAnimation(name, loop, delay); }
void SpineNode::ClearAnimation() { spine->ClearAnimation(); }
platform::spine::SpineStatus SpineNode::UpdateAnimation(double dt) { return spine->UpdateAnimation(dt); }
bool SpineNode::SetSkin(const std::string& name) { return spine->SetSkin(name); }
const platform::spine::Bone* SpineNode::FindBone(const std::string& name) const { return spine->FindBone(name); }
void SpineNode::BindPose() { spine->BindPose(); }

void SpineNode::SetShow(bool show) {
  if (show == isshow) return;
  isshow = show;
  if (show) render->SetRenderProperty(platform::RenderProperty::Show);
  else render->EraseRenderProperty(platform::RenderProperty::Show);
}
