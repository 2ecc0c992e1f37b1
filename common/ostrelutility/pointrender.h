#pragma once
// A stand-alone point list like PointNode's: a scene node with a render component only (no
// transform), drawn with the point material in one colour.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/render.h"
#include "platform/engine/scene.h"

class PointRender {
 public:
  static constexpr const char* kMaterial = "comm:documents/material/pointrender.material";

  PointRender(std::size_t count, const glm::vec4& color);
  PointRender(const PointRender&) = delete;
  PointRender& operator=(const PointRender&) = delete;

  // Sets or erases the show property on every call.
  void SetShow(bool isshow);
  // Vertex i becomes (x, y, 0, 1) of point i; points beyond the count are ignored.
  void Update(const std::vector<glm::vec2>& points_table);

  platform::SceneNode* node = nullptr;
  std::shared_ptr<platform::RenderComponent> render;
  std::shared_ptr<platform::VertexStream> vertexstream;
  // Whether the resource was created.
  bool created = false;
};
