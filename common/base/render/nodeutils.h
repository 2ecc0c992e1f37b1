#pragma once
// The layer rule: a layer number (larger is further back) becomes the depth of a degenerate bound
// box, and nodes of one layer that stand lower on the screen are drawn over those that stand higher.
// The engine draws back to front by the bound box carried through the node's transform, so the box
// holds nothing but the depth: x and y fixed at 1, no extent.
#include <optional>

#include <glm/vec3.hpp>

#include "platform/engine/geometry.h"

// A node that takes a layer: image, spine and glyph widgets. NodeUtils writes these fields and hands
// the box to the node's SetBindBox.
class LayeredNode {
 public:
  virtual ~LayeredNode() = default;
  virtual void SetBindBox(const platform::AABB& box) = 0;

  // -(screen height) x layer; absent until SetLayer.
  std::optional<double> layermin;
  // (1, 1, depth): the box's one corner.
  glm::vec3 min{0.0f};
  platform::AABB bindbox;
};

// Raised by SetLayerFix on a node that has no layer yet.
inline constexpr const char* kLayerFixWithoutLayer = "SetLayerFix needs a layer: call SetLayer first";

namespace NodeUtils {

inline constexpr double kDefaultScreenHeight = 10000;

// layermin = -screenheight x layer (screen height 10000 when absent); min = (1, 1, layermin); the
// box from min to min goes to the node's SetBindBox.
void SetLayer(LayeredNode& node, double layer, std::optional<double> screenheight = std::nullopt);

// depth = (layermin - 2 y) / scale (scale 1 when absent), always from layermin so calls never add
// up; min and the box are rewritten in place and handed to SetBindBox again. A node without a layer
// raises kLayerFixWithoutLayer.
void SetLayerFix(LayeredNode& node, const glm::vec3& pos, std::optional<double> scale = std::nullopt);

}  // namespace NodeUtils
