#pragma once
// Bind components: a bound box held for a node (a model's box), and a hit rectangle that answers
// whether a screen point lies on it.
#include <memory>

#include <glm/vec2.hpp>

#include "platform/engine/geometry.h"
#include "platform/engine/scene.h"

namespace platform {

class BindBoxComponent : public Component {
 public:
  static std::shared_ptr<BindBoxComponent> create() { return std::shared_ptr<BindBoxComponent>(new BindBoxComponent()); }
  std::string_view kind() const override { return "bind box"; }

  void SetBindBox(const AABB& box) { box_ = box; }
  const AABB& GetBindBox() const { return box_; }

 protected:
  BindBoxComponent() = default;

 private:
  AABB box_;
};

// The rectangle lies in the node's own x-y plane. A screen point (pixels from the screen centre,
// y up) hits it when it falls in the rectangle carried to the screen by the node's world transform,
// one world unit a pixel (the toolkit places nodes in scaled design pixels).
class BindRectComponent : public Component {
 public:
  static std::shared_ptr<BindRectComponent> create() { return std::shared_ptr<BindRectComponent>(new BindRectComponent()); }
  std::string_view kind() const override { return "bind rectangle"; }

  void SetBindRect(const Rect& rect) { rect_ = rect; }
  const Rect& GetBindRect() const { return rect_; }
  // The rectangle on the screen: the bounds of its transformed corners.
  Rect screenRect() const;
  // False while the component is attached to no node.
  bool isInBound(const glm::vec2& point) const;

 protected:
  BindRectComponent() = default;

 private:
  Rect rect_;
};

}  // namespace platform
