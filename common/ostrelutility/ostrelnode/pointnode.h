#pragma once
// Points drawn in one colour and moved every frame: one vertex a point, its position stored as four
// half floats; updates rewrite vertices in place and upload only the changed range.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "common/ostrelutility/ostrelnode/rendernode.h"

class PointNode : public RenderNode {
 public:
  // Never culled: the cull property is erased here.
  PointNode();

  // `count` points at (0, 0, 0, 0), render mode points, the colour in the slot "POINT_COLOR".
  // Built once: a second call throws std::logic_error.
  bool CreateResource(std::size_t count, const glm::vec4& color, const std::string& material);
  // Vertex i becomes (x, y, 0, 1) of point i; later vertices keep their positions. Points beyond the
  // count given to CreateResource are ignored: the count never changes.
  void Update(const std::vector<glm::vec2>& points);

  std::shared_ptr<platform::VertexStream> vertexstream;
};
