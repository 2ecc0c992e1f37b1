#pragma once
// Touch targets: what the dispatcher asks of a target, and a ready-made target with a hit
// rectangle, a layer, an optional show check, a press and a move callback and a press state.
#include <any>
#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "common/base/render/bindrectnode.h"

// The protocol the dispatcher uses; any object offering it can be registered.
class TouchTarget {
 public:
  virtual ~TouchTarget() = default;
  virtual bool isTouch(const glm::vec2& pt) = 0;
  virtual double getLayer() const = 0;
  virtual void touchPressCallBack() = 0;
  virtual void touchMoveCallBack(const glm::vec2& pixel) = 0;
  virtual void setPressStat(bool state, std::optional<glm::vec2> touchPix = std::nullopt) = 0;
  virtual bool getPressStat() const = 0;
};

class BaseTouchClass : public TouchTarget {
 public:
  // An answer of nothing counts as shown; only an explicit false hides the target from touches.
  using ShowCheck = std::function<std::optional<bool>(const std::any& args)>;
  using PressCallBack = std::function<void(BaseTouchClass& target, const std::any& args)>;
  // (target, where it was pressed, the current point, args).
  using MoveCallBack = std::function<void(BaseTouchClass& target, std::optional<glm::vec2> pressedAt,
                                          const glm::vec2& point, const std::any& args)>;

  BaseTouchClass() = default;

  // The rectangle's node object must outlive the target.
  void bindrectnode(const BindRectNode& rect) { rectnode = rect; }
  // False when the show check answers false; otherwise the rectangle's answer (false without one).
  bool isTouch(const glm::vec2& pt) override;
  void setLayer(double l) { layer = l; }
  double getLayer() const override { return layer; }
  void setPressCallBack(PressCallBack callback, std::any cbargs = {});
  void touchPressCallBack() override;
  // Keeps the state and the point (none when not given); debug line "self.pressState:true|false".
  void setPressStat(bool state, std::optional<glm::vec2> touchPix = std::nullopt) override;
  bool getPressStat() const override { return pressState; }
  void setMoveCallBack(MoveCallBack callback, std::any cbargs = {});
  // Only while pressed.
  void touchMoveCallBack(const glm::vec2& pixel) override;

  std::optional<BindRectNode> rectnode;
  // Larger is nearer the viewer; only layers above 0 win a touch.
  double layer = 0;
  ShowCheck checkShowFunction;
  std::any checkShowFunctionArgs;
  PressCallBack pressCallBackFunction;
  std::any pressCallBackFunctionArgs;
  MoveCallBack moveCallBackFunction;
  std::any moveCallBackFunctionArgs;
  bool pressState = false;
  std::optional<glm::vec2> touchPixel;
};
