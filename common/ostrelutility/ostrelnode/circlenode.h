#pragma once
// A filled disc as a triangle fan: the centre vertex and n rim vertices, with a per-vertex radius
// attribute running from 0 at the centre to 1 on the rim.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/rendernode.h"

// The radius attribute's slot, shared by every disc of the script state.
struct CircleNodeShared {
  std::optional<platform::ParameterSlot> ATTRIBUTE_RADIUS;
};

class CircleNode : public RenderNode {
 public:
  // Registers "ATTRIBUTE_RADIUS" (the same slot every time), makes both streams and declares the
  // layout: position (4), texture coordinate (2), radius (1), given as floats, stored as halves.
  CircleNode();

  // A disc of radius r around the centre offset with n rim points (1 to 65534; std::invalid_argument
  // otherwise). Built once: a second call throws std::logic_error.
  bool CreateResource(const glm::vec2& centre, double r, int n, const std::string& material);

  std::shared_ptr<platform::VertexStream> vertexstream;
  std::shared_ptr<platform::IndexStream> indicesstream;
};
