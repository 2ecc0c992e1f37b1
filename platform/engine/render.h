#pragma once
// The render component: what a node draws. Descriptors are queued first (textures per slot, the
// material file, the mesh: script streams, the built-in quad or a mesh file), then CreateResource
// builds the resource from them and answers whether every referenced file was there. The component
// also holds the material parameters by slot, the render properties (show, cull; each set and erase
// counted), the bound box, the camera sequence that draws it, keep-source, job type and dynamic
// batching.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/engine/material.h"
#include "platform/engine/scene.h"
#include "platform/engine/streams.h"
#include "platform/engine/texture.h"

namespace platform {

enum class RenderMode { Points, Lines, LineStrip, Triangles, TriangleStrip, TriangleFan };
const char* renderModeName(RenderMode mode);

enum class RenderProperty { Show, Cull };
// The engine's render jobs: which pass of a camera takes the object.
enum class RenderJobType { Default, Opaque, Transparent, Overlay };

struct MaterialDescriptor {
  std::string path;
};
// A material read from a text buffer instead of a file. A component may take several; the resource
// keeps them in the order they were queued.
struct MaterialTextDescriptor {
  std::string text;
};
// Geometry built by the scripts; the index stream is optional.
struct MeshStreamDescriptor {
  RenderMode mode = RenderMode::Triangles;
  std::shared_ptr<VertexStream> vertices;
  MemoryUsage vertexMemory = MemoryUsage::Dynamic;
  std::shared_ptr<IndexStream> indices;
  MemoryUsage indexMemory = MemoryUsage::Static;
};
// The engine's built-in quad: a unit square centred on the origin, triangles. `flip` turns the
// texture upside down; `flat` lays the quad in the x-z plane instead of the x-y plane.
struct QuadMeshDescriptor {
  bool flip = false;
  bool flat = false;
};
struct MeshFileDescriptor {
  MemoryUsage memory = MemoryUsage::Static;
  std::string path;
};
// An image file for a material slot. An empty path queues nothing to load and is skipped.
struct RenderTextureDescriptor {
  ParameterSlot slot = slots::TEXTURE_DIFFUSE;
  std::string path;
  TextureSettings settings;
};
using RenderDescriptor = std::variant<RenderTextureDescriptor, MaterialDescriptor, MeshStreamDescriptor,
                                      QuadMeshDescriptor, MeshFileDescriptor, MaterialTextDescriptor>;

// The name a material text defines: the word after "#MATERIAL_DEFINE" on the first line that starts
// with it, when a line "#END_DEFINE" follows; nothing otherwise. Space, tab and carriage return
// are blanks around the words of a line.
std::optional<std::string> materialTextName(const std::string& text);

// The built-in quad's streams: positions (3 floats) and texture coordinates (2 floats), four
// vertices, six 16-bit indices.
std::shared_ptr<VertexStream> makeQuadVertices(bool flip, bool flat);
std::shared_ptr<IndexStream> makeQuadIndices();

struct RenderResource {
  std::string material;
  // Materials read from text, in queue order, with the names they define.
  std::vector<std::string> materialTexts;
  std::vector<std::string> materialTextNames;
  std::map<ParameterSlot, std::shared_ptr<Texture>> textures;
  RenderMode mode = RenderMode::Triangles;
  std::shared_ptr<VertexStream> vertices;
  MemoryUsage vertexMemory = MemoryUsage::Static;
  std::shared_ptr<IndexStream> indices;
  MemoryUsage indexMemory = MemoryUsage::Static;
  std::optional<QuadMeshDescriptor> quad;
  std::optional<std::string> meshFile;
  // The box of the vertex positions the resource was created with.
  AABB box;
  bool keepSource = false;
  bool dynamicBatch = false;
  // The vertex data as last uploaded: what is drawn.
  std::vector<std::uint8_t> uploaded;
};

class RenderComponent : public Component {
 public:
  static std::shared_ptr<RenderComponent> create() { return std::shared_ptr<RenderComponent>(new RenderComponent()); }
  std::string_view kind() const override { return "render"; }

  void PushMetadata(const RenderDescriptor& descriptor) { queue_.push_back(descriptor); }
  // Built in place in the queue.
  template <class Descriptor>
    requires(!std::is_same_v<std::decay_t<Descriptor>, RenderDescriptor>)
  void PushMetadata(Descriptor&& descriptor) {
    queue_.emplace_back(std::in_place_type<std::decay_t<Descriptor>>, std::forward<Descriptor>(descriptor));
  }
  const std::vector<RenderDescriptor>& queuedDescriptors() const { return queue_; }
  // Drops what is queued without creating anything, for a creation given up before it started.
  void DropQueuedDescriptors() { queue_.clear(); }

  // Builds the resource from the queued descriptors (the queue is emptied either way). False when
  // there is no material (file or text) or no mesh, when a material text defines no material, when the material, mesh or a texture file is missing or
  // unreadable, or when a referenced stream is absent; the component then keeps its earlier
  // resource, if any.
  bool CreateResource();
  const RenderResource* resource() const { return resource_ ? &*resource_ : nullptr; }
  int createCalls() const { return createCalls_; }
  // Why the last CreateResource failed; empty after a success.
  const std::string& lastError() const { return lastError_; }
  // The descriptors the last CreateResource was given, in queue order.
  const std::vector<RenderDescriptor>& lastDescriptors() const { return lastDescriptors_; }
  // Texture files the last CreateResource read: one a slot, file and settings, however often its
  // descriptors name them.
  int textureLoads() const { return textureLoads_; }

  std::shared_ptr<VertexStream> GetVertexStream() const { return resource_ ? resource_->vertices : nullptr; }
  std::shared_ptr<IndexStream> GetIndexStream() const { return resource_ ? resource_->indices : nullptr; }
  // The box the resource was created with; empty without a resource.
  AABB GetResourceBindBox() const { return resource_ ? resource_->box : AABB(); }

  // Uploads the stream's refresh interval (or all of it when none is set, or when its size or layout
  // differs from what was uploaded) as the drawn vertex data; the stream becomes the resource's
  // vertex stream. False without a resource or stream.
  bool ChangeVertexBuffer(const std::shared_ptr<VertexStream>& stream);
  // Vertices taken by the last upload (first, last inclusive) and by all uploads together.
  std::optional<std::pair<std::size_t, std::size_t>> lastUpload() const { return lastUpload_; }
  std::size_t uploadedVertices() const { return uploadedVertices_; }
  std::size_t drawnVertexCount() const;
  // An attribute of a drawn vertex; out of range throws std::out_of_range.
  glm::vec4 drawnVertex(std::size_t attribute, std::size_t vertex) const;

  // Material parameters.
  void SetParameter(ParameterSlot slot, ParameterValue value);
  const ParameterValue* GetParameter(ParameterSlot slot) const;
  const std::map<ParameterSlot, ParameterValue>& parameters() const { return parameters_; }
  int parameterSets(ParameterSlot slot) const;
  // Where the slot's latest set stands among all sets on this component (from 1; 0 when never
  // set), so the order in which slots were set can be read back.
  std::uint64_t parameterSetOrder(ParameterSlot slot) const;

  // Render properties. A new component has both Show and Cull set.
  void SetRenderProperty(RenderProperty property);
  void EraseRenderProperty(RenderProperty property);
  bool HasRenderProperty(RenderProperty property) const;
  int propertySets(RenderProperty property) const;
  int propertyErases(RenderProperty property) const;

  // The bound box in the node's own space: the one set, else the resource's.
  void SetBindBox(const AABB& box);
  AABB GetBindBox() const;

  void SetSequence(int sequence) { sequence_ = sequence; }
  int GetSequence() const { return sequence_; }
  void SetKeepSource(bool keep) { keepSource_ = keep; }
  bool GetKeepSource() const { return keepSource_; }
  void SetJobType(RenderJobType type) { jobType_ = type; }
  RenderJobType GetJobType() const { return jobType_; }
  // Takes effect for resources created afterwards.
  void SetDynamicBatch(bool on) { dynamicBatch_ = on; }
  bool GetDynamicBatch() const { return dynamicBatch_; }

 protected:
  RenderComponent() = default;

 private:
  bool fail(std::string why);

  std::vector<RenderDescriptor> queue_;
  std::vector<RenderDescriptor> lastDescriptors_;
  std::optional<RenderResource> resource_;
  int createCalls_ = 0;
  int textureLoads_ = 0;
  std::string lastError_;
  std::optional<std::pair<std::size_t, std::size_t>> lastUpload_;
  std::size_t uploadedVertices_ = 0;

  std::map<ParameterSlot, ParameterValue> parameters_;
  std::map<ParameterSlot, int> parameterSets_;
  std::map<ParameterSlot, std::uint64_t> lastSet_;
  std::uint64_t setCount_ = 0;
  bool show_ = true;
  bool cull_ = true;
  std::map<RenderProperty, int> sets_;
  std::map<RenderProperty, int> erases_;
  std::optional<AABB> bindBox_;
  int sequence_ = 0;
  bool keepSource_ = false;
  RenderJobType jobType_ = RenderJobType::Default;
  bool dynamicBatch_ = false;
};

}  // namespace platform
