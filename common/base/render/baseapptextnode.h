#pragma once
// A text that the host app draws into a PNG under "root:text/"; the widget shows the file once the
// host reports it written. The file is named after a hash of the request, so a text drawn before
// is shown at once, without a task. One CreateResource per widget: a new text takes a new widget.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "common/base/render/baseimagenode.h"
#include "common/ostrelutility/ostrelnode/virtualnode.h"

class BaseAppTextNode : public VirtualNode {
 public:
  static constexpr int ALIGNMENT_LEFT = 1;
  static constexpr int ALIGNMENT_CENTER = 2;
  static constexpr int ALIGNMENT_RIGHT = 3;

  // The hidden picture; its scene node is the widget's node.
  BaseAppTextNode();

  // color: red, green, blue, alpha, 0 to 255; an absent font leaves it to the host. The ready
  // function runs once, when the picture holds the file: within this call for a file that exists,
  // on the host's success otherwise, never on its failure. A hide asked for (SetShow(false) or
  // Clear) while the host works wins over the show of the completion. A completion that arrives
  // after the widget is gone does nothing.
  void CreateResource(const std::string& str, double size, const glm::vec4& color,
                      const std::optional<std::string>& font, double width, int alignment, bool single_line,
                      std::function<void()> sourceready_cb = {});
  // text-size-r-g-b-a-font-width-alignment-true|false, numbers in their text form.
  static std::string getResourceKey(const std::string& str, double size, const glm::vec4& color,
                                    const std::optional<std::string>& font, double max_width, int alignment,
                                    bool single_line);
  // "text/" + hash of the key + ".png", relative to "root:".
  static std::string getResourceFile(const std::string& key);

  void SetShow(bool show);
  void SetLayer(double layer);
  // Factors accumulate; the picture's scale is its natural size x the product.
  void SetLocalScale(double s);
  void SetLocalPosition(glm::vec3 pos);
  void SetLocalRotation(std::optional<double> angle = std::nullopt);
  // Hides the picture.
  void Clear();

  std::unique_ptr<BaseImageNode> image;
  double _scale = 1;

 private:
  void loadPicture(const std::string& path);

  bool wantShow_ = false;
  // Tells a late completion whether the widget still exists.
  std::shared_ptr<BaseAppTextNode*> self_;
};
