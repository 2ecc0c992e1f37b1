#include "common/ostrelutility/ostrelnode/rendernode.h"

#include <algorithm>

RenderNode::RenderNode() : render(platform::RenderComponent::create()) { node->AttachComponent(render); }

void RenderNode::PushTextureMetadata(platform::ParameterSlot slot, const std::string& file,
                                     const platform::TextureSettings& settings) {
  render->PushMetadata(platform::RenderTextureDescriptor{slot, file, settings});
}

bool RenderNode::CreateResource(const std::string& material, platform::RenderMode mode,
                                std::shared_ptr<platform::VertexStream> vertices,
                                std::shared_ptr<platform::IndexStream> indices) {
  render->PushMetadata(platform::MaterialDescriptor{material});
  platform::MeshStreamDescriptor mesh;
  mesh.mode = mode;
  mesh.vertices = std::move(vertices);
  mesh.vertexMemory = platform::MemoryUsage::Dynamic;
  mesh.indices = std::move(indices);
  mesh.indexMemory = platform::MemoryUsage::Static;
  render->PushMetadata(std::move(mesh));
  return render->CreateResource();
}

void RenderNode::SetJobType(platform::RenderJobType type) { render->SetJobType(type); }

void RenderNode::SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value) {
  if (!value) return;
  if (platform::isNullTexture(*value)) return;
  render->SetParameter(slot, std::move(*value));
}

void RenderNode::SetShow(bool show) {
  if (show == isshow) return;
  isshow = show;
  if (show) render->SetRenderProperty(platform::RenderProperty::Show);
  else render->EraseRenderProperty(platform::RenderProperty::Show);
}

void RenderNode::SetCull(bool cull) {
  if (cull) render->SetRenderProperty(platform::RenderProperty::Cull);
  else render->EraseRenderProperty(platform::RenderProperty::Cull);
}

void RenderNode::SetBindBox(const platform::AABB& box) { render->SetBindBox(box); }
platform::AABB RenderNode::GetBindBox() const { return render->GetBindBox(); }
void RenderNode::SetSequence(int sequence) { render->SetSequence(sequence); }
std::shared_ptr<platform::VertexStream> RenderNode::GetVertexStream() const { return render->GetVertexStream(); }
std::shared_ptr<platform::IndexStream> RenderNode::GetIndexStream() const { return render->GetIndexStream(); }
void RenderNode::SetKeepSource(bool keep) { render->SetKeepSource(keep); }

void RenderNode::RigidBodyComponent(ShapeKind kind, float mass) {
  std::optional<platform::CollisionShape> shape;
  const glm::vec3 half = render->GetResourceBindBox().halfExtents();
  switch (kind) {
    case ShapeKind::Box: shape = platform::BoxShape{half}; break;
    case ShapeKind::Mesh: shape = platform::MeshShape{GetVertexStream(), GetIndexStream()}; break;
    case ShapeKind::Sphere: shape = platform::SphereShape{std::max({half.x, half.y, half.z})}; break;
  }
  TransNode::RigidBodyComponent(std::move(shape), mass);
}
