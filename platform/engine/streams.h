#pragma once
// Vertex and index streams: the script-built geometry that a render resource references. A vertex
// stream declares its attributes (slot, the type the data is given in, the type it is stored in,
// component count) and holds the vertices interleaved in the stored types; half floats are stored as
// 16-bit IEEE halves. Data is appended per attribute; a vertex's attribute can be changed in place
// by attribute index, and the refresh interval names the vertices an upload has to take.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/material.h"

namespace platform {

enum class DataType { Float32, HalfFloat16, UInt8Norm, UInt16, UInt32 };

std::size_t dataTypeSize(DataType type);

// Where the engine keeps the data of a stream after upload: static data is written once, dynamic
// data may be rewritten every frame.
enum class MemoryUsage { Static, Dynamic, Stream };

struct VertexAttribute {
  ParameterSlot slot;
  DataType source;
  DataType stored;
  int components;      // 1 to 4
  std::size_t offset;  // bytes from the vertex start
};

class VertexStream {
 public:
  static std::shared_ptr<VertexStream> create() { return std::shared_ptr<VertexStream>(new VertexStream()); }

  // Declares one more attribute. The layout is fixed once data has been written: declaring then
  // throws std::logic_error. Components outside 1..4 throw std::invalid_argument.
  void SetVertexType(ParameterSlot slot, DataType source, DataType stored, int components);
  const std::vector<VertexAttribute>& attributes() const { return attributes_; }
  std::size_t vertexSize() const { return vertexSize_; }

  void ReserveBuffer(std::size_t vertices);

  // Appends the next value of one attribute (the attribute's own cursor moves on); the stream grows
  // by a zeroed vertex when the cursor passes its end. Extra components are ignored, missing ones 0.
  void PushVertexData(std::size_t attribute, std::span<const float> values);
  void PushVertexData(std::size_t attribute, const glm::vec4& value);

  // Rewrites one vertex's attribute in place. An attribute or vertex index out of range throws
  // std::out_of_range.
  void ChangeVertexDataWithAttributeFast(std::size_t attribute, std::size_t vertex, const glm::vec4& value);
  std::size_t fastChanges() const { return fastChanges_; }

  // The vertices, first to last inclusive, that the next upload takes; refused (std::out_of_range)
  // when it does not lie in the stream.
  void SetReflushInterval(std::size_t first, std::size_t last);
  // Empty means the whole stream.
  std::optional<std::pair<std::size_t, std::size_t>> reflushInterval() const { return interval_; }

  std::size_t vertexCount() const { return count_; }
  // The value read back from the stored data (half floats decoded); missing components 0.
  glm::vec4 GetVertexData(std::size_t attribute, std::size_t vertex) const;
  // The attribute index of a slot, when declared.
  std::optional<std::size_t> attributeOf(ParameterSlot slot) const;

  const std::vector<std::uint8_t>& bytes() const { return data_; }
  // Bumped on every write, so an uploader can tell a stream changed.
  std::uint64_t version() const { return version_; }

 private:
  VertexStream() = default;
  void write(std::size_t attribute, std::size_t vertex, const float* values, std::size_t n);

  std::vector<VertexAttribute> attributes_;
  std::vector<std::size_t> cursors_;
  std::vector<std::uint8_t> data_;
  std::size_t vertexSize_ = 0;
  std::size_t count_ = 0;
  std::size_t reserved_ = 0;
  std::size_t fastChanges_ = 0;
  std::optional<std::pair<std::size_t, std::size_t>> interval_;
  std::uint64_t version_ = 0;
};

// Decodes a vertex's attribute from bytes laid out like `stream`'s vertices.
glm::vec4 decodeAttribute(const VertexAttribute& attribute, const std::uint8_t* vertex);

class IndexStream {
 public:
  static std::shared_ptr<IndexStream> create(DataType type = DataType::UInt16) {
    return std::shared_ptr<IndexStream>(new IndexStream(type));
  }

  DataType type() const { return type_; }
  void ReserveBuffer(std::size_t indices) { indices_.reserve(indices); }
  // An index the type cannot hold throws std::out_of_range.
  void PushIndexData(std::uint32_t index);
  std::size_t indexCount() const { return indices_.size(); }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  explicit IndexStream(DataType type);
  DataType type_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace platform
