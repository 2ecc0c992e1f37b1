/*
 * Puts a render component on the transform node's scene node and passes drawing settings through
 * to it. Material, textures and mesh are queued as descriptors first, and creating the resource
 * then builds from that queue, so textures have to be pushed before CreateResource.
 * RigidBodyComponent works the other way: it reads the built resource's bounds or streams back and
 * hands the base class a collision shape.
 */
#include "common/ostrelutility/ostrelnode/rendernode.h"

#include <algorithm>

RenderNode::RenderNode() : render(platform::RenderComponent::create()) { node->AttachComponent(render); }

// A class that adopts its render component may not have one yet: then these do nothing (getters
// give what an empty component would).
void RenderNode::PushTextureMetadata(platform::ParameterSlot slot, const std::string& file,
                                     const platform::TextureSettings& settings) {
  if (!render) return;
  render->PushMetadata(platform::RenderTextureDescriptor{slot, file, settings});
}

bool RenderNode::CreateResource(const std::string& material, platform::RenderMode mode,
                                std::shared_ptr<platform::VertexStream> vertices,
                                std::shared_ptr<platform::IndexStream> indices) {
  if (!render) return false;
  render->PushMetadata(platform::MaterialDescriptor{material});
  platform::MeshStreamDescriptor mesh;
  mesh.mode = mode;
  // Only the parameter's own copy of the pointer is moved, so a caller such as PointNode still
  // holds the stream and can rewrite it later.
  mesh.vertices = std::move(vertices);
  mesh.vertexMemory = platform::MemoryUsage::Dynamic;
  mesh.indices = std::move(indices);
  mesh.indexMemory = platform::MemoryUsage::Static;
  render->PushMetadata(std::move(mesh));
  return render->CreateResource();
}

void RenderNode::SetJobType(platform::RenderJobType type) {
  if (render) render->SetJobType(type);
}

void RenderNode::SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value) {
  if (!value || !render) return;
  if (platform::isNullTexture(*value)) return;
  render->SetParameter(slot, std::move(*value));
}

void RenderNode::SetShow(bool show) {
  // isshow changes only when there is a component. A SetShow(false) made before one is adopted is
  // therefore dropped, not remembered: isshow stays true, and the call has to be repeated
  // afterwards.
  if (show == isshow || !render) return;
  isshow = show;
  if (show) render->SetRenderProperty(platform::RenderProperty::Show);
  else render->EraseRenderProperty(platform::RenderProperty::Show);
}

void RenderNode::SetCull(bool cull) {
  if (!render) return;
  if (cull) render->SetRenderProperty(platform::RenderProperty::Cull);
  else render->EraseRenderProperty(platform::RenderProperty::Cull);
}

void RenderNode::SetBindBox(const platform::AABB& box) {
  if (render) render->SetBindBox(box);
}
platform::AABB RenderNode::GetBindBox() const { return render ? render->GetBindBox() : platform::AABB(); }
void RenderNode::SetSequence(int sequence) {
  if (render) render->SetSequence(sequence);
}
std::shared_ptr<platform::VertexStream> RenderNode::GetVertexStream() const {
  return render ? render->GetVertexStream() : nullptr;
}
std::shared_ptr<platform::IndexStream> RenderNode::GetIndexStream() const {
  return render ? render->GetIndexStream() : nullptr;
}
void RenderNode::SetKeepSource(bool keep) {
  if (render) render->SetKeepSource(keep);
}

void RenderNode::RigidBodyComponent(ShapeKind kind, float mass) {
  if (!render) return;
  std::optional<platform::CollisionShape> shape;
  // The bounds come from the resource, not from GetBindBox, so a box given to SetBindBox does not
  // change the collision shape.
  const glm::vec3 half = render->GetResourceBindBox().halfExtents();
  switch (kind) {
    case ShapeKind::Box: shape = platform::BoxShape{half}; break;
    case ShapeKind::Mesh: shape = platform::MeshShape{GetVertexStream(), GetIndexStream()}; break;
    // The largest half extent becomes the radius: (1, 2, 3) gives 3. That reaches the farthest
    // faces of the box but not its corners, about 3.74 from the centre.
    case ShapeKind::Sphere: shape = platform::SphereShape{std::max({half.x, half.y, half.z})}; break;
  }
  TransNode::RigidBodyComponent(std::move(shape), mass);
}
