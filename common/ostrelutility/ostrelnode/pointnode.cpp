/*
 * Draws a list of points from one vertex stream, sized once and then rewritten in place.
 * CreateResource has to come before Update, since it lays out and fills the vertices that Update
 * overwrites. Both work on the same `vertexstream`, which the render component is given at
 * creation and again after each change.
 */
#include "common/ostrelutility/ostrelnode/pointnode.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/material.h"
#include "platform/engine/script_state.h"

PointNode::PointNode() : vertexstream(platform::VertexStream::create()) {
  render->EraseRenderProperty(platform::RenderProperty::Cull);
}

bool PointNode::CreateResource(std::size_t count, const glm::vec4& color, const std::string& material) {
  // The count is fixed by the first call: the stream is never rebuilt.
  if (!vertexstream->attributes().empty()) throw std::logic_error("a point list is built once");
  vertexstream->SetVertexType(platform::slots::ATTRIBUTE_POSITION, platform::DataType::Float32,
                              platform::DataType::HalfFloat16, 4);
  vertexstream->ReserveBuffer(count);
  for (std::size_t i = 0; i < count; ++i) vertexstream->PushVertexData(0, glm::vec4(0.0f));
  // The base name is qualified because this class's own CreateResource hides it.
  const bool ok = RenderNode::CreateResource(material, platform::RenderMode::Points, vertexstream);
  // Registering gives the slot the detectors registered, or the same slot for them later.
  const platform::ParameterSlot slot =
      platform::currentEngine().get<platform::MaterialSystem>().RegisterParameterSlot("POINT_COLOR");
  SetParameter(slot, color);
  return ok;
}

void PointNode::Update(const std::vector<glm::vec2>& points) {
  const std::size_t k = std::min(points.size(), vertexstream->vertexCount());
  // k is unsigned, so without this return k - 1 would wrap to a huge index.
  if (k == 0) return;
  for (std::size_t i = 0; i < k; ++i)
    vertexstream->ChangeVertexDataWithAttributeFast(0, i, glm::vec4(points[i].x, points[i].y, 0.0f, 1.0f));
  // Both ends count: 3 points for a stream of 10 give k = 3 and the range 0 to 2.
  vertexstream->SetReflushInterval(0, k - 1);
  render->ChangeVertexBuffer(vertexstream);
}
