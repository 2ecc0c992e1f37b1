/*
 * Turns a layer number into a base depth, then shifts that depth by the node's height on the
 * screen; SetLayer has to run first.
 */
#include "common/base/render/nodeutils.h"

#include "common/ostrelutility/ostrelnode/errors.h"

namespace NodeUtils {

void SetLayer(LayeredNode& node, double layer, std::optional<double> screenheight) {
  const double height = screenheight.value_or(kDefaultScreenHeight);
  node.layermin = -1.0 * height * layer;
  node.min = glm::vec3(1.0f, 1.0f, static_cast<float>(*node.layermin));
  node.bindbox = platform::AABB(node.min, node.min);
  node.SetBindBox(node.bindbox);
}

void SetLayerFix(LayeredNode& node, const glm::vec3& pos, std::optional<double> scale) {
  if (!node.layermin) throw OstrelError(kLayerFixWithoutLayer);
  // Layer 2 at the default height has layermin -20000; y 50 with scale 2 gives (-20000 - 100) / 2
  // = -10050.
  const double depth = (*node.layermin - 2.0 * static_cast<double>(pos.y)) / scale.value_or(1.0);
  node.min.z = static_cast<float>(depth);
  node.bindbox.min = node.min;
  node.bindbox.max = node.min;
  node.SetBindBox(node.bindbox);
}

}  // namespace NodeUtils
