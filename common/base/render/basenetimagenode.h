#pragma once
// An image that the host app downloads and writes as a square PNG with rounded corners under
// "root:avatar/"; a local default image shows meanwhile. The file is named after a hash of the
// request, so an image downloaded before is shown at once, without a task. The widget's scene node
// is always its current picture's node: it moves a new picture under the root node it was given
// when a download completes, so the caller attaches and detaches it through that same node.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "common/base/render/baseimagenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"

class BaseNetImageNode : public TransNode {
 public:
  // The hidden picture; its scene node is the widget's node.
  BaseNetImageNode();

  // The cached file when it exists (no default, no task); otherwise the default image at once and
  // a download task. On the host's success a new picture takes the file, the position, layer,
  // accumulated scale and visibility given so far, under `rootnode`; on failure the default stays.
  // A completion that arrives after the widget is gone does nothing.
  void CreateResource(const std::optional<std::string>& defaultimg, const std::optional<std::string>& url,
                      std::optional<double> size, std::optional<double> radius, TransNode* rootnode = nullptr);
  // defaultimg-url-size-radius; absent texts count as empty, absent numbers as 0.
  static std::string getResourceKey(const std::optional<std::string>& defaultimg, const std::optional<std::string>& url,
                                    std::optional<double> size, std::optional<double> radius);
  // "avatar/" + hash of the key + ".png", relative to "root:".
  static std::string getResourceFile(const std::string& key);

  void SetShow(bool show);
  // Factors accumulate; the picture's scale is its natural size x the product.
  void SetLocalScale(double s);
  void SetLayer(double layer);
  void SetLocalPosition(glm::vec3 pos);

  std::unique_ptr<BaseImageNode> image;
  bool _cur_show = false;
  double _scale = 1;
  std::optional<glm::vec3> _pos;
  std::optional<double> _layer;

 private:
  void applyScale();
  // Tells a late completion whether the widget still exists.
  std::shared_ptr<BaseNetImageNode*> self_;
};
