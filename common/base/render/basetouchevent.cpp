/*
 * Routes touch points to registered targets by layer. OnTouch converts each point to pixels and
 * hands it to press, move or release. press lets at most one target win across the three lists; a
 * Move or Release winner is marked pressed and kept in `pressObj`, a later move goes to the
 * topmost pressed Move target, and release resets them. Initialize must come before
 * AddListenEvent, and since the lists hold plain pointers, a target has to be removed from them
 * before it is destroyed.
 */
#include "common/base/render/basetouchevent.h"

#include <algorithm>
#include <string>

#include "common/base/baseConstants.h"
#include "common/base/utils.h"
#include "common/core/utility.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/display.h"
#include "platform/engine/script_state.h"

BaseTouchEvent& g_touchEventManage_interface() { return platform::currentState().get<BaseTouchEvent>(); }

void BaseTouchEvent::Initialize() {
  // Calling this again drops all registrations; `pressObj` is cleared too, so it cannot point to a
  // target that is no longer listed.
  eventArrays.emplace();
  pressObj = nullptr;
}

void BaseTouchEvent::AddListenEvent(platform::TouchType event, TouchTarget& nodeObj) {
  if (!eventArrays) throw OstrelError(kTouchDispatcherNotInitialized);
  TargetList& targets = (*eventArrays)[event];
  // Targets are compared by address, and a repeated registration is ignored, so a single removal
  // is enough for each touch type.
  if (std::find(targets.begin(), targets.end(), &nodeObj) == targets.end()) targets.push_back(&nodeObj);
}

void BaseTouchEvent::RemoveListenEvent(platform::TouchType event, TouchTarget& nodeObj) {
  // Unlike adding, removing before Initialize or without a registration does nothing.
  if (!eventArrays) return;
  auto it = eventArrays->find(event);
  if (it == eventArrays->end()) return;
  std::erase(it->second, &nodeObj);
  // A target may go once it is unregistered everywhere: no pointer to it is kept.
  if (pressObj == &nodeObj) {
    // A target still listed under another touch type stays in `pressObj`, so that release can
    // reset its press state.
    const bool listed = std::any_of(eventArrays->begin(), eventArrays->end(), [&](const auto& entry) {
      return std::find(entry.second.begin(), entry.second.end(), &nodeObj) != entry.second.end();
    });
    if (!listed) pressObj = nullptr;
  }
}

const BaseTouchEvent::TargetList* BaseTouchEvent::list(platform::TouchType type) const {
  // Null stands for "no targets", both before Initialize and for a type without registrations; the
  // functions that take a list accept it.
  if (!eventArrays) return nullptr;
  auto it = eventArrays->find(type);
  return it == eventArrays->end() ? nullptr : &it->second;
}

std::pair<double, TouchTarget*> BaseTouchEvent::GetMaxLayerOnTouch(const glm::vec2& pixelPt, const TargetList* list) {
  std::pair<double, TouchTarget*> best{0.0, nullptr};
  if (!list) return best;
  for (TouchTarget* target : *list) {
    if (!target->isTouch(pixelPt)) continue;
    const double layer = target->getLayer();
    // Starting from 0 with a strict comparison, layers of 0 or less never win, and among equal
    // layers the earliest registered stays: 3, 5, 5 picks the first 5.
    if (layer > best.first) best = {layer, target};
  }
  return best;
}

std::pair<bool, TouchTarget*> BaseTouchEvent::GetNodePressState(const TargetList* list) {
  std::pair<bool, TouchTarget*> out{false, nullptr};
  if (!list) return out;
  double bestLayer = 0;
  for (TouchTarget* target : *list) {
    if (!target->getPressStat()) continue;
    // Set for any pressed target, even one whose layer is not above 0, so `first` can be true
    // while `second` is null; move checks both.
    out.first = true;
    const double layer = target->getLayer();
    if (layer > bestLayer) {
      bestLayer = layer;
      out.second = target;
    }
  }
  return out;
}

void BaseTouchEvent::releaseAllObj() {
  // Only Move targets are reset here; a pressed Release target is reset through `pressObj`.
  const TargetList* moves = list(platform::TouchType::Move);
  if (!moves) return;
  const TargetList targets = *moves;  // a target may change the lists from its callback
  for (TouchTarget* target : targets) target->setPressStat(false);
}

namespace {
// The point counted from the screen's top-left corner, for the debug lines.
std::string topLeft(const glm::vec2& p, const char* xLabel, const char* yLabel) {
  const BaseDefine& b = basedefine();
  // The origin moves from the centre to the corner and y is flipped: on a 1000 x 600 screen, (0,
  // 0) becomes (500, 300) and (-500, 300) becomes (0, 0).
  const float x = p.x + static_cast<float>(b.screenwidth / 2), y = static_cast<float>(b.screenhight / 2) - p.y;
  return std::string(xLabel) + numberText(x) + yLabel + numberText(y);
}
}  // namespace

void BaseTouchEvent::OnTouch(const platform::TouchEvent& touchinfo) {
  const glm::vec2 resolution = platform::currentEngine().get<platform::Display>().GetResolution();
  for (const platform::TouchPoint& tp : touchinfo.points()) {
    // Positions running from -1 to 1 become pixels from the centre: at 1000 x 600, (0.5, -0.5)
    // gives (250, -150).
    const glm::vec2 point = tp.position * resolution / 2.0f;
    debug_log("TOUCH tt:" + numberText(static_cast<int>(tp.type)));
    debug_log(topLeft(point, "NorvaTouchEvent game ontouch ", " "));
    switch (tp.type) {
      case platform::TouchType::Press:
        debug_log(topLeft(point, "press x:", " y:"));
        press(point);
        break;
      case platform::TouchType::Move: {
        const float h = static_cast<float>(basedefine().screenhight);  // in the touch's own precision
        debug_log("move111 x:" + numberText(tp.position.x * h) + " y:" + numberText(tp.position.y * h));
        debug_log(topLeft(point, "move222 x:", " y:"));
        move(point);
        break;
      }
      case platform::TouchType::Release: release(); break;
      case platform::TouchType::Cancel: break;  // not a touch type the dispatcher listens to
    }
  }
}

void BaseTouchEvent::press(const glm::vec2& point) {
  // All three winners are found before any target is told, so a callback cannot affect the choice.
  const auto [pressLayer, pressTarget] = GetMaxLayerOnTouch(point, list(platform::TouchType::Press));
  const auto [moveLayer, moveTarget] = GetMaxLayerOnTouch(point, list(platform::TouchType::Move));
  const auto [releaseLayer, releaseTarget] = GetMaxLayerOnTouch(point, list(platform::TouchType::Release));
  // Each branch needs a strictly higher layer than both other lists, so a tie at the top gives the
  // press to nobody. A Press winner only gets its callback; it is neither marked pressed nor
  // remembered.
  if (pressLayer > 0 && pressLayer > moveLayer && pressLayer > releaseLayer) {
    pressTarget->touchPressCallBack();
  } else if (moveLayer > 0 && moveLayer > pressLayer && moveLayer > releaseLayer) {
    // The point is handed over here because later move callbacks report it as the place of the
    // press.
    moveTarget->setPressStat(true, point);
    pressObj = moveTarget;
  } else if (releaseLayer > 0 && releaseLayer > pressLayer && releaseLayer > moveLayer) {
    releaseTarget->setPressStat(true, point);
    pressObj = releaseTarget;
  }
}

void BaseTouchEvent::move(const glm::vec2& point) {
  // The hit test is not repeated, so a pressed target keeps receiving moves after the point has
  // left its rectangle.
  const auto [pressed, target] = GetNodePressState(list(platform::TouchType::Move));
  if (pressed && target) target->touchMoveCallBack(point);
}

void BaseTouchEvent::release() {
  if (pressObj) {
    // A Move target held here hears setPressStat(false) again from releaseAllObj, so
    // implementations must accept the repeat. For a Release target this call is the only notice of
    // the release.
    pressObj->setPressStat(false);
    pressObj = nullptr;
  }
  releaseAllObj();
}
