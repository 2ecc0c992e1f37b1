#pragma once
// An image widget: one image file on the built-in quad, sized to the image in design pixels times
// the global scale. Its depth comes only from its layer (z of a position is forced to 0).
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "common/base/render/nodeutils.h"
#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "platform/engine/texture.h"

// Raised when a scale relative to the natural size is asked for before there is one.
inline constexpr const char* kNoNaturalSize = "no natural size: call CreateResource or SetScale first";

class BaseImageNode : public QuadNode, public LayeredNode {
 public:
  // Dynamic batching on before any resource, an empty texture as `image`, culling off, shown.
  BaseImageNode();

  // Loads the image into `image` (static, engine's format, one level without mipmaps, clamped,
  // linear); only when that worked, the quad with (material, flip, flat false). The texture is bound
  // as the diffuse texture and the natural size becomes (w, h, 1) x global scale either way. True
  // when both texture and quad were created. The material defaults to basedefine's spritematerial.
  bool CreateResource(const std::string& image, std::optional<bool> flip = std::nullopt,
                      std::optional<std::string> material = std::nullopt);
  // The node's scale becomes the natural size x s (relative: two calls with 2 give 2, not 4).
  // Raises kNoNaturalSize before there is a natural size.
  void SetLocalScale(double s);
  // The natural size becomes (x, y scaled by the global scale, z as given) and is applied.
  void SetScale(const glm::vec3& scale);
  // A turn about z; no angle means half a turn.
  void SetLocalRotation(std::optional<double> angle = std::nullopt);
  // z becomes 0; kept as _pos and applied.
  void SetLocalPosition(glm::vec3 pos);
  // The layer rule with the default screen height.
  void SetLayer(double layer);
  void SetBindBox(const platform::AABB& box) override { RenderNode::SetBindBox(box); }
  // The natural size, not changed by SetLocalScale; absent before CreateResource or SetScale.
  std::optional<glm::vec3> GetSize() const { return scale; }

  std::shared_ptr<platform::Texture> image;
  std::optional<glm::vec3> scale;
  glm::vec3 _pos{0.0f};
};
