/*
 * Packs script-given floats into an interleaved byte buffer and checks the indices that go with
 * it. Attributes are declared first, since each one's offset and the vertex size follow from the
 * order of declaration. Pushes and in-place changes both end in write, which converts to the
 * stored type and raises the version, and decodeAttribute is its inverse for reading back.
 */
#include "platform/engine/streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include <glm/gtc/packing.hpp>

namespace platform {

std::size_t dataTypeSize(DataType type) {
  switch (type) {
    case DataType::Float32: return 4;
    case DataType::HalfFloat16: return 2;
    case DataType::UInt8Norm: return 1;
    case DataType::UInt16: return 2;
    case DataType::UInt32: return 4;
  }
  return 4;
}

// Attributes are packed without padding: three Float32 components followed by four UInt8Norm ones
// get offsets 0 and 12 and a vertex size of 16.
void VertexStream::SetVertexType(ParameterSlot slot, DataType source, DataType stored, int components) {
  if (components < 1 || components > 4) throw std::invalid_argument("vertex attribute needs 1 to 4 components");
  if (count_ > 0) throw std::logic_error("vertex layout cannot change once data is written");
  attributes_.push_back({slot, source, stored, components, vertexSize_});
  // cursors_ runs parallel to attributes_, with one write position for each attribute.
  cursors_.push_back(0);
  vertexSize_ += dataTypeSize(stored) * static_cast<std::size_t>(components);
}

void VertexStream::ReserveBuffer(std::size_t vertices) {
  reserved_ = std::max(reserved_, vertices);
  // The byte count uses the layout declared so far, so attributes belong before this call; with
  // none declared it reserves nothing.
  data_.reserve(reserved_ * vertexSize_);
}

void VertexStream::PushVertexData(std::size_t attribute, std::span<const float> values) {
  if (attribute >= attributes_.size()) throw std::out_of_range("vertex attribute index out of range");
  // Attributes fill independently: pushing three positions grows the stream to three vertices, and
  // three pushes of a second attribute then fill vertices 0 to 2 without growing it. A cursor
  // never exceeds count_, so growth is by one vertex at a time.
  const std::size_t vertex = cursors_[attribute]++;
  if (vertex >= count_) {
    count_ = vertex + 1;
    data_.resize(count_ * vertexSize_, 0);
  }
  write(attribute, vertex, values.data(), values.size());
}

void VertexStream::PushVertexData(std::size_t attribute, const glm::vec4& value) {
  const float v[4] = {value.x, value.y, value.z, value.w};
  PushVertexData(attribute, std::span<const float>(v, 4));
}

// Leaves the attribute's cursor alone, so later pushes continue where they were.
void VertexStream::ChangeVertexDataWithAttributeFast(std::size_t attribute, std::size_t vertex, const glm::vec4& value) {
  if (attribute >= attributes_.size()) throw std::out_of_range("vertex attribute index out of range");
  if (vertex >= count_) throw std::out_of_range("vertex index out of range");
  const float v[4] = {value.x, value.y, value.z, value.w};
  write(attribute, vertex, v, 4);
  ++fastChanges_;
}

void VertexStream::SetReflushInterval(std::size_t first, std::size_t last) {
  // An empty stream refuses any interval, because last >= 0 already holds.
  if (first > last || last >= count_) throw std::out_of_range("refresh interval outside the stream");
  interval_ = std::make_pair(first, last);
}

// Does no index checks of its own; callers must have made sure that the attribute is declared and
// the vertex lies within count_.
void VertexStream::write(std::size_t attribute, std::size_t vertex, const float* values, std::size_t n) {
  const VertexAttribute& a = attributes_[attribute];
  std::uint8_t* dst = data_.data() + vertex * vertexSize_ + a.offset;
  for (int c = 0; c < a.components; ++c) {
    const float v = static_cast<std::size_t>(c) < n ? values[c] : 0.0f;
    switch (a.stored) {
      // memcpy is used because packed offsets need not be aligned for the stored type.
      case DataType::Float32: std::memcpy(dst + c * 4, &v, 4); break;
      case DataType::HalfFloat16: {
        const std::uint16_t h = glm::packHalf1x16(v);
        std::memcpy(dst + c * 2, &h, 2);
        break;
      }
      case DataType::UInt8Norm: {
        const float clamped = std::clamp(v, 0.0f, 1.0f);
        // Rounds to the nearest step: 0.5 becomes 127.5 and is stored as 128, which reads back as
        // about 0.502.
        dst[c] = static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
        break;
      }
      case DataType::UInt16: {
        const float clamped = std::clamp(v, 0.0f, 65535.0f);
        const std::uint16_t u = static_cast<std::uint16_t>(std::lround(clamped));
        std::memcpy(dst + c * 2, &u, 2);
        break;
      }
      case DataType::UInt32: {
        // Clamped as a double because a float cannot hold 4294967295; it would round up to
        // 4294967296, which overflows the 32-bit result.
        const double clamped = std::clamp(static_cast<double>(v), 0.0, 4294967295.0);
        const std::uint32_t u = static_cast<std::uint32_t>(std::llround(clamped));
        std::memcpy(dst + c * 4, &u, 4);
        break;
      }
    }
  }
  ++version_;
}

// The pointer must be at the start of a vertex, since the attribute's offset is added here.
// Components beyond the declared count stay 0, the fourth included.
glm::vec4 decodeAttribute(const VertexAttribute& a, const std::uint8_t* vertex) {
  glm::vec4 out(0.0f);
  const std::uint8_t* src = vertex + a.offset;
  for (int c = 0; c < a.components; ++c) {
    float v = 0.0f;
    switch (a.stored) {
      case DataType::Float32: std::memcpy(&v, src + c * 4, 4); break;
      case DataType::HalfFloat16: {
        std::uint16_t h;
        std::memcpy(&h, src + c * 2, 2);
        v = glm::unpackHalf1x16(h);
        break;
      }
      case DataType::UInt8Norm: v = static_cast<float>(src[c]) / 255.0f; break;
      case DataType::UInt16: {
        std::uint16_t u;
        std::memcpy(&u, src + c * 2, 2);
        v = static_cast<float>(u);
        break;
      }
      case DataType::UInt32: {
        std::uint32_t u;
        std::memcpy(&u, src + c * 4, 4);
        // A float holds whole numbers exactly only up to 16777216, so larger values may come back
        // rounded.
        v = static_cast<float>(u);
        break;
      }
    }
    out[c] = v;
  }
  return out;
}

glm::vec4 VertexStream::GetVertexData(std::size_t attribute, std::size_t vertex) const {
  if (attribute >= attributes_.size()) throw std::out_of_range("vertex attribute index out of range");
  if (vertex >= count_) throw std::out_of_range("vertex index out of range");
  return decodeAttribute(attributes_[attribute], data_.data() + vertex * vertexSize_);
}

// If a slot was declared twice, the first declaration is found.
std::optional<std::size_t> VertexStream::attributeOf(ParameterSlot slot) const {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (attributes_[i].slot == slot) return i;
  return std::nullopt;
}

IndexStream::IndexStream(DataType type) : type_(type) {
  if (type != DataType::UInt16 && type != DataType::UInt32)
    throw std::invalid_argument("index streams hold 16-bit or 32-bit indices");
}

void IndexStream::PushIndexData(std::uint32_t index) {
  // Indices are held as 32-bit values whatever the type, so this check is what keeps a UInt16
  // stream in range: 65535 is accepted and 65536 throws.
  if (type_ == DataType::UInt16 && index > 0xFFFFu)
    throw std::out_of_range("index " + std::to_string(index) + " does not fit 16 bits");
  indices_.push_back(index);
}

}  // namespace platform
