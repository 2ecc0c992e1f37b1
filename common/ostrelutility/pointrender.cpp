/*
 * Builds a point mesh of fixed size in the constructor and afterwards rewrites its vertices in
 * place. The vertex stream is shared by the mesh descriptor and Update, which changes the leading
 * vertices, marks their range and hands the stream back to the render component.
 */
#include "common/ostrelutility/pointrender.h"

#include <algorithm>

#include "platform/engine/script_state.h"

PointRender::PointRender(std::size_t count, const glm::vec4& color)
    : node(&platform::currentEngine().get<platform::Scene>().createNode()),
      render(platform::RenderComponent::create()),
      vertexstream(platform::VertexStream::create()) {
  node->AttachComponent(render);
  vertexstream->SetVertexType(platform::slots::ATTRIBUTE_POSITION, platform::DataType::Float32,
                              platform::DataType::HalfFloat16, 4);
  vertexstream->ReserveBuffer(count);
  // These placeholders fix the vertex count, which is the upper limit in Update.
  for (std::size_t i = 0; i < count; ++i) vertexstream->PushVertexData(0, glm::vec4(0.0f));
  render->PushMetadata(platform::MaterialDescriptor{kMaterial});
  platform::MeshStreamDescriptor mesh;
  mesh.mode = platform::RenderMode::Points;
  mesh.vertices = vertexstream;
  mesh.vertexMemory = platform::MemoryUsage::Dynamic;
  render->PushMetadata(std::move(mesh));
  created = render->CreateResource();
  render->SetParameter(platform::currentEngine().get<platform::MaterialSystem>().RegisterParameterSlot("POINT_COLOR"),
                       color);
}

void PointRender::SetShow(bool isshow) {
  if (isshow) render->SetRenderProperty(platform::RenderProperty::Show);
  else render->EraseRenderProperty(platform::RenderProperty::Show);
}

void PointRender::Update(const std::vector<glm::vec2>& points_table) {
  const std::size_t k = std::min(points_table.size(), vertexstream->vertexCount());
  // With k at 0, the unsigned k - 1 below would wrap to a huge index.
  if (k == 0) return;
  for (std::size_t i = 0; i < k; ++i)
    vertexstream->ChangeVertexDataWithAttributeFast(0, i, glm::vec4(points_table[i].x, points_table[i].y, 0.0f, 1.0f));
  // The interval includes both ends. With 5 vertices and 3 points, k is 3 and the range is 0 to 2;
  // vertices 3 and 4 keep their earlier values.
  vertexstream->SetReflushInterval(0, k - 1);
  render->ChangeVertexBuffer(vertexstream);
}
