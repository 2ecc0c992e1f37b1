/*
 * Turns queued descriptors into a render resource, then keeps its drawn vertex bytes, material
 * parameters and properties. CreateResource assembles a local resource, settles material and mesh
 * before reading textures, and replaces the held one only at the end. The drawn bytes are a copy
 * of the stream's, so edits to a stream show in drawnVertex only after ChangeVertexBuffer, which
 * needs a created resource. File checks and log warnings go through the current engine state;
 * without one, material and mesh files count as missing, while material texts, streams and the
 * quad still work.
 */
#include "platform/engine/render.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace platform {

const char* renderModeName(RenderMode mode) {
  switch (mode) {
    case RenderMode::Points: return "points";
    case RenderMode::Lines: return "lines";
    case RenderMode::LineStrip: return "line strip";
    case RenderMode::Triangles: return "triangles";
    case RenderMode::TriangleStrip: return "triangle strip";
    case RenderMode::TriangleFan: return "triangle fan";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

std::shared_ptr<VertexStream> makeQuadVertices(bool flip, bool flat) {
  auto stream = VertexStream::create();
  // The order of these two calls fixes the attribute numbers used below: 0 is the position, 1 the
  // texture coordinate.
  stream->SetVertexType(slots::ATTRIBUTE_POSITION, DataType::Float32, DataType::Float32, 3);
  stream->SetVertexType(slots::ATTRIBUTE_COORDNATE0, DataType::Float32, DataType::Float32, 2);
  stream->ReserveBuffer(4);
  // Left-top, left-bottom, right-top, right-bottom; v runs down the image.
  const glm::vec2 corners[4] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 c = corners[i];
    // Flat turns the quad about the x axis, so its top edge points to negative z: corner (-0.5,
    // 0.5) becomes (-0.5, 0, -0.5).
    stream->PushVertexData(0, flat ? glm::vec4(c.x, 0.0f, -c.y, 1.0f) : glm::vec4(c.x, c.y, 0.0f, 1.0f));
    const glm::vec2 uv = uvs[i];
    stream->PushVertexData(1, glm::vec4(uv.x, flip ? 1.0f - uv.y : uv.y, 0.0f, 0.0f));
  }
  return stream;
}

std::shared_ptr<IndexStream> makeQuadIndices() {
  auto indices = IndexStream::create(DataType::UInt16);
  // Two triangles, 0-1-2 and 2-1-3, share the edge between vertices 1 and 2. Both run
  // counter-clockwise seen from positive z, or from positive y when flat, so a change to the
  // corner order must keep the two windings equal.
  for (std::uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices->PushIndexData(i);
  return indices;
}

std::optional<std::string> materialTextName(const std::string& text) {
  // Texts written on any system: a carriage return is a blank like space and tab.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::optional<std::string> name;
  std::size_t start = 0;
  // With <=, a text that is empty or ends in a newline gives one last empty line; after it start
  // is size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    constexpr std::string_view kDefine = "#MATERIAL_DEFINE";
    // The first definition wins, as later ones are skipped once a name is held. The size test
    // comes before the indexing, and the blank after the keyword rejects longer words that merely
    // begin with it.
    if (!name && line.substr(0, kDefine.size()) == kDefine && line.size() > kDefine.size() &&
        blank(line[kDefine.size()])) {
      std::string_view rest = line.substr(kDefine.size());
      while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
      // The name is the whole trimmed rest of the line, inner blanks included.
      if (!rest.empty()) name = std::string(rest);
    } else if (name && line == "#END_DEFINE") {
      return name;
    }
    start = end + 1;
  }
  return std::nullopt;
}

namespace {

bool fileExists(const std::string& path) {
  return hasCurrentState() && currentEngine().get<FileSystem>().exists(path);
}

AABB positionsBox(const VertexStream& stream) {
  AABB box;
  if (stream.attributes().empty()) return box;
  // A stream without a position attribute is measured by its first attribute. Components it lacks
  // count as 0, so two-component positions give a box flat at z = 0.
  const std::size_t attr = stream.attributeOf(slots::ATTRIBUTE_POSITION).value_or(0);
  const int n = stream.attributes()[attr].components;
  for (std::size_t v = 0; v < stream.vertexCount(); ++v) {
    const glm::vec4 p = stream.GetVertexData(attr, v);
    box.merge(glm::vec3(p.x, n > 1 ? p.y : 0.0f, n > 2 ? p.z : 0.0f));
  }
  return box;
}

}  // namespace

// Returns false so that CreateResource can record, log and leave in one statement.
bool RenderComponent::fail(std::string why) {
  lastError_ = std::move(why);
  if (hasCurrentState()) currentEngine().log().write(LogLevel::Warning, "render resource not created: " + lastError_);
  return false;
}

bool RenderComponent::CreateResource() {
  ++createCalls_;
  textureLoads_ = 0;
  // The texture and settings pointers taken below point into this list, so it must not change
  // until the call ends.
  lastDescriptors_ = std::move(queue_);
  queue_.clear();
  lastError_.clear();

  RenderResource r;
  bool haveMaterial = false;
  bool haveMesh = false;
  // Textures wait until the whole list has passed the material and mesh checks, so a list that
  // fails there costs no image decoding.
  std::vector<const RenderTextureDescriptor*> textures;
  for (const RenderDescriptor& d : lastDescriptors_) {
    if (auto* t = std::get_if<RenderTextureDescriptor>(&d)) {
      textures.push_back(t);
    } else if (auto* m = std::get_if<MaterialDescriptor>(&d)) {
      if (!fileExists(m->path)) return fail("material file missing: " + m->path);
      // A later material file replaces an earlier one, while texts add up; a resource may hold
      // both.
      r.material = m->path;
      haveMaterial = true;
    } else if (auto* mt = std::get_if<MaterialTextDescriptor>(&d)) {
      std::optional<std::string> name = materialTextName(mt->text);
      if (!name) return fail("material text defines no material");
      r.materialTexts.push_back(mt->text);
      r.materialTextNames.push_back(std::move(*name));
      haveMaterial = true;
    } else if (auto* s = std::get_if<MeshStreamDescriptor>(&d)) {
      if (!s->vertices) return fail("mesh without a vertex stream");
      r.mode = s->mode;
      r.vertices = s->vertices;
      r.vertexMemory = s->vertexMemory;
      r.indices = s->indices;
      r.indexMemory = s->indexMemory;
      // The last mesh descriptor wins, so each mesh branch also clears what the other kinds would
      // have left behind.
      r.quad.reset();
      r.meshFile.reset();
      haveMesh = true;
    } else if (auto* q = std::get_if<QuadMeshDescriptor>(&d)) {
      r.mode = RenderMode::Triangles;
      r.vertices = makeQuadVertices(q->flip, q->flat);
      r.vertexMemory = MemoryUsage::Static;
      r.indices = makeQuadIndices();
      r.indexMemory = MemoryUsage::Static;
      r.quad = *q;
      r.meshFile.reset();
      haveMesh = true;
    } else if (auto* f = std::get_if<MeshFileDescriptor>(&d)) {
      if (!fileExists(f->path)) return fail("mesh file missing: " + f->path);
      r.mode = RenderMode::Triangles;
      // A mesh file brings no vertex stream here: the box stays as constructed and the drawn
      // vertex count is 0 until ChangeVertexBuffer supplies one.
      r.vertices.reset();
      r.vertexMemory = f->memory;
      r.indices.reset();
      r.quad.reset();
      r.meshFile = f->path;
      haveMesh = true;
    }
  }
  if (!haveMaterial) return fail("no material");
  if (!haveMesh) return fail("no mesh");
  // A slot keeps its last texture, and a file read once reads the same again: a descriptor that
  // names a slot, file (in any spelling) and settings already read takes that texture, so a list
  // naming one picture many times costs one decode, not one a mention.
  struct Loaded {
    ParameterSlot slot;
    std::filesystem::path file;
    const TextureSettings* settings;
    std::shared_ptr<Texture> texture;
  };
  std::vector<Loaded> loaded;
  for (const RenderTextureDescriptor* t : textures) {
    if (t->path.empty()) continue;
    std::optional<std::filesystem::path> file;
    // Without a resolved file there is nothing to compare by, so the texture is loaded without
    // looking for an earlier read.
    if (hasCurrentState()) file = currentEngine().get<FileSystem>().resolve(t->path);
    if (file) {
      // The slot must match too, so one picture in two slots is read twice. For files x, y, x
      // queued on one slot with equal settings, x and y are read once each and the slot ends with
      // the first x texture.
      auto same = std::find_if(loaded.begin(), loaded.end(), [&](const Loaded& l) {
        return l.slot == t->slot && l.file == *file && *l.settings == t->settings;
      });
      if (same != loaded.end()) {
        r.textures[t->slot] = same->texture;
        continue;
      }
    }
    auto texture = Texture::create();
    texture->PushMetadata(TextureFileDescriptor{t->path, t->settings});
    // Counted before the attempt, so a failed read is included.
    ++textureLoads_;
    if (!texture->CreateResource()) return fail("texture file missing or unreadable: " + t->path);
    if (file) loaded.push_back({t->slot, *file, &t->settings, texture});
    r.textures[t->slot] = std::move(texture);
  }
  if (r.vertices) {
    r.box = positionsBox(*r.vertices);
    // The box and the bytes are taken from the stream as it is now; a later ChangeVertexBuffer
    // renews the bytes but not the box.
    r.uploaded = r.vertices->bytes();
  }
  r.keepSource = keepSource_;
  r.dynamicBatch = dynamicBatch_;
  // The only place where the held resource is replaced; every failure has returned before it.
  resource_ = std::move(r);
  // The creation itself does not count as an upload, and the running total uploadedVertices_
  // carries on across resources.
  lastUpload_.reset();
  return true;
}

bool RenderComponent::ChangeVertexBuffer(const std::shared_ptr<VertexStream>& stream) {
  if (!resource_ || !stream) return false;
  // Must be worked out before the stream is replaced below. The byte count is compared with the
  // uploaded copy because the caller may pass the stream already held, which could have grown
  // since.
  const bool sameShape = resource_->vertices && resource_->vertices->vertexSize() == stream->vertexSize() &&
                         resource_->uploaded.size() == stream->bytes().size();
  auto interval = stream->reflushInterval();
  resource_->vertices = stream;
  if (!sameShape || !interval) {
    resource_->uploaded = stream->bytes();
    // An empty stream has no last vertex, and count - 1 would wrap around.
    if (stream->vertexCount() == 0) {
      lastUpload_.reset();
    } else {
      lastUpload_ = std::make_pair(std::size_t{0}, stream->vertexCount() - 1);
      uploadedVertices_ += stream->vertexCount();
    }
    return true;
  }
  const std::size_t size = stream->vertexSize();
  // Only the interval is copied; changes outside it stay undrawn. With 20-byte vertices and the
  // interval (1, 2), bytes 20 up to but not including 60 are replaced and the total grows by 2.
  const auto first = stream->bytes().begin() + static_cast<std::ptrdiff_t>(interval->first * size);
  const auto last = stream->bytes().begin() + static_cast<std::ptrdiff_t>((interval->second + 1) * size);
  std::copy(first, last, resource_->uploaded.begin() + static_cast<std::ptrdiff_t>(interval->first * size));
  lastUpload_ = interval;
  uploadedVertices_ += interval->second - interval->first + 1;
  return true;
}

std::size_t RenderComponent::drawnVertexCount() const {
  if (!resource_ || !resource_->vertices || resource_->vertices->vertexSize() == 0) return 0;
  // Counts the uploaded bytes, not the stream's vertices, which may have changed since the upload.
  return resource_->uploaded.size() / resource_->vertices->vertexSize();
}

glm::vec4 RenderComponent::drawnVertex(std::size_t attribute, std::size_t vertex) const {
  // Also covers a missing resource or stream, where the count is 0, so the dereference below is
  // reached only when both exist.
  if (vertex >= drawnVertexCount()) throw std::out_of_range("vertex index out of range");
  const auto& attrs = resource_->vertices->attributes();
  if (attribute >= attrs.size()) throw std::out_of_range("vertex attribute index out of range");
  return decodeAttribute(attrs[attribute], resource_->uploaded.data() + vertex * resource_->vertices->vertexSize());
}

void RenderComponent::SetParameter(ParameterSlot slot, ParameterValue value) {
  parameters_[slot] = std::move(value);
  ++parameterSets_[slot];
  // One counter serves all slots, so setting A, B, A leaves A at order 3 with two sets and B at
  // order 2 with one.
  lastSet_[slot] = ++setCount_;
}

const ParameterValue* RenderComponent::GetParameter(ParameterSlot slot) const {
  auto it = parameters_.find(slot);
  // The pointer leads into the map, so a later set of the same slot changes the value behind it.
  return it == parameters_.end() ? nullptr : &it->second;
}

int RenderComponent::parameterSets(ParameterSlot slot) const {
  auto it = parameterSets_.find(slot);
  return it == parameterSets_.end() ? 0 : it->second;
}

std::uint64_t RenderComponent::parameterSetOrder(ParameterSlot slot) const {
  auto it = lastSet_.find(slot);
  return it == lastSet_.end() ? 0 : it->second;
}

// Anything other than Show lands on the cull flag, so a new property needs its own case here, in
// the erase and in the query. Calls count even when the flag was already set, and the initial true
// flags are not counted.
void RenderComponent::SetRenderProperty(RenderProperty property) {
  (property == RenderProperty::Show ? show_ : cull_) = true;
  ++sets_[property];
}

void RenderComponent::EraseRenderProperty(RenderProperty property) {
  (property == RenderProperty::Show ? show_ : cull_) = false;
  ++erases_[property];
}

bool RenderComponent::HasRenderProperty(RenderProperty property) const {
  return property == RenderProperty::Show ? show_ : cull_;
}

int RenderComponent::propertySets(RenderProperty property) const {
  auto it = sets_.find(property);
  return it == sets_.end() ? 0 : it->second;
}

int RenderComponent::propertyErases(RenderProperty property) const {
  auto it = erases_.find(property);
  return it == erases_.end() ? 0 : it->second;
}

void RenderComponent::SetBindBox(const AABB& box) { bindBox_ = box; }

AABB RenderComponent::GetBindBox() const {
  // A box once set outlives later CreateResource calls, since nothing here clears it.
  if (bindBox_) return *bindBox_;
  return GetResourceBindBox();
}

}  // namespace platform
