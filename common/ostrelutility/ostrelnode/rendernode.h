#pragma once
// A node object that draws: a render component on the node after the transform. Descriptors are
// queued, then CreateResource builds the resource once; show, cull, parameters, bound box and the
// camera sequence are set at will.
#include <memory>
#include <optional>
#include <string>

#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/render.h"

// The collision shapes a render node builds from its resource.
enum class ShapeKind { Box, Mesh, Sphere };

class RenderNode : public TransNode {
 public:
  RenderNode();

  // The image file for a material slot; it loads when the resource is created.
  void PushTextureMetadata(platform::ParameterSlot slot, const std::string& file,
                           const platform::TextureSettings& settings = {});
  // Queues the material and a mesh of `mode` over the vertex stream (dynamic memory) and, when
  // given, the index stream (static memory), then creates the resource: the engine's answer.
  bool CreateResource(const std::string& material, platform::RenderMode mode,
                      std::shared_ptr<platform::VertexStream> vertices,
                      std::shared_ptr<platform::IndexStream> indices = nullptr);
  void SetJobType(platform::RenderJobType type);
  // Skipped when no value is given (or a null texture), so a parameter is never cleared here.
  void SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value);
  // Acts only on a change of isshow.
  void SetShow(bool show);
  // Sets or erases the cull property on every call.
  void SetCull(bool cull);
  void SetBindBox(const platform::AABB& box);
  platform::AABB GetBindBox() const;
  void SetSequence(int sequence);
  std::shared_ptr<platform::VertexStream> GetVertexStream() const;
  std::shared_ptr<platform::IndexStream> GetIndexStream() const;
  // Builds the shape from the resource (box and sphere from its creation bound box, mesh over its
  // streams; any other kind gives no shape), then the transform node's rigid body.
  void RigidBodyComponent(ShapeKind kind, float mass);
  void SetKeepSource(bool keep);

  bool isshow = true;
  std::shared_ptr<platform::RenderComponent> render;

 protected:
  explicit RenderNode(AdoptNode tag) : TransNode(tag) {}
};
