/*
 * Answers hit tests and passes presses and moves on to callbacks stored with their arguments.
 * setPressStat records whether and where the target is pressed, and touchMoveCallBack hands that
 * point to the move callback, so moves get through only between setPressStat(true) and the next
 * setPressStat(false).
 */
#include "common/base/render/basetouchclass.h"

#include "common/base/utils.h"

bool BaseTouchClass::isTouch(const glm::vec2& pt) {
  if (checkShowFunction) {
    const std::optional<bool> shown = checkShowFunction(checkShowFunctionArgs);
    if (shown.has_value() && !*shown) return false;
  }
  return rectnode && rectnode->isInBound(pt);
}

void BaseTouchClass::setPressCallBack(PressCallBack callback, std::any cbargs) {
  pressCallBackFunction = std::move(callback);
  pressCallBackFunctionArgs = std::move(cbargs);
}

void BaseTouchClass::touchPressCallBack() {
  if (pressCallBackFunction) pressCallBackFunction(*this, pressCallBackFunctionArgs);
}

void BaseTouchClass::setPressStat(bool state, std::optional<glm::vec2> touchPix) {
  pressState = state;
  // Replaced on each call, so a release without a point also clears the place of the last press.
  touchPixel = touchPix;
  debug_log(std::string("self.pressState:") + (state ? "true" : "false"));
}

void BaseTouchClass::setMoveCallBack(MoveCallBack callback, std::any cbargs) {
  moveCallBackFunction = std::move(callback);
  moveCallBackFunctionArgs = std::move(cbargs);
}

void BaseTouchClass::touchMoveCallBack(const glm::vec2& pixel) {
  if (moveCallBackFunction && pressState) moveCallBackFunction(*this, touchPixel, pixel, moveCallBackFunctionArgs);
}
