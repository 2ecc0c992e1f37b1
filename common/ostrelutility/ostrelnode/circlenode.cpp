/*
 * Builds the vertex and index streams of a disc and gives them to RenderNode to draw as a triangle
 * fan. The constructor fixes the vertex layout, and CreateResource fills the streams once, so the
 * layout is in place before any vertex is pushed.
 */
#include "common/ostrelutility/ostrelnode/circlenode.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/engine/material.h"
#include "platform/engine/script_state.h"

namespace {
// Asks the current engine's material system for the slot on each call and also leaves it in the
// script state's shared record.
platform::ParameterSlot registerRadiusSlot() {
  auto& shared = platform::currentState().get<CircleNodeShared>();
  shared.ATTRIBUTE_RADIUS =
      platform::currentEngine().get<platform::MaterialSystem>().RegisterVertexAttributeSlot("ATTRIBUTE_RADIUS");
  return *shared.ATTRIBUTE_RADIUS;
}
}  // namespace

CircleNode::CircleNode()
    : vertexstream(platform::VertexStream::create()), indicesstream(platform::IndexStream::create(platform::DataType::UInt16)) {
  const platform::ParameterSlot radius = registerRadiusSlot();
  using platform::DataType;
  // The order of these three declarations gives the stream indices 0, 1 and 2 that CreateResource
  // pushes to.
  vertexstream->SetVertexType(platform::slots::ATTRIBUTE_POSITION, DataType::Float32, DataType::HalfFloat16, 4);
  vertexstream->SetVertexType(platform::slots::ATTRIBUTE_COORDNATE0, DataType::Float32, DataType::HalfFloat16, 2);
  vertexstream->SetVertexType(radius, DataType::Float32, DataType::HalfFloat16, 1);
}

bool CircleNode::CreateResource(const glm::vec2& centre, double r, int n, const std::string& material) {
  // Indices are 16-bit and the last rim vertex has index n, so the limit keeps the highest index
  // at 65534.
  if (n < 1 || n > 65534) throw std::invalid_argument("a disc needs 1 to 65534 rim points");
  // The streams are only ever appended to; a second fill would add its vertices behind the first
  // disc's while its indices again began at 0.
  if (vertexstream->vertexCount() > 0) throw std::logic_error("a disc is built once");
  const auto count = static_cast<std::size_t>(n);
  vertexstream->ReserveBuffer(count + 1);
  // One index for the centre, n for the rim and one to close: n = 4 gives 0, 1, 2, 3, 4, 1.
  indicesstream->ReserveBuffer(count + 2);
  vertexstream->PushVertexData(0, glm::vec4(centre.x, centre.y, 0.0f, 1.0f));
  vertexstream->PushVertexData(1, glm::vec4(0.0f));
  vertexstream->PushVertexData(2, glm::vec4(0.0f));
  indicesstream->PushIndexData(0);
  for (int i = 1; i <= n; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / n;
    // Starts one step past the top and ends on it: with n = 4 the points are (-r, 0), (0, -r), (r,
    // 0) and (0, r), apart from rounding.
    const glm::vec2 rim(static_cast<float>(-r * std::sin(theta)), static_cast<float>(r * std::cos(theta)));
    // The rim is centred on the offset too, so the offset moves the whole disc.
    vertexstream->PushVertexData(0, glm::vec4(centre + rim, 0.0f, 1.0f));
    // The texture coordinate is the rim offset without the centre, so it runs from -r to r
    // wherever the disc lies.
    vertexstream->PushVertexData(1, glm::vec4(rim, 0.0f, 0.0f));
    vertexstream->PushVertexData(2, glm::vec4(1.0f));
    indicesstream->PushIndexData(static_cast<std::uint32_t>(i));
  }
  // Repeating the first rim vertex closes the wedge between rim points n and 1.
  indicesstream->PushIndexData(1);
  return RenderNode::CreateResource(material, platform::RenderMode::TriangleFan, vertexstream, indicesstream);
}
