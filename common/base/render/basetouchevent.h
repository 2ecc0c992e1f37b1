#pragma once
// The touch dispatcher: targets registered per touch type, and every point of the engine's touch
// event sent to the topmost target it hits. A press calls a press-list target, or presses a move-
// or release-list target; a move reaches the pressed move-list target; a release of any point
// clears every press. There is one dispatcher per script state (g_touchEventManage_interface).
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "common/base/render/basetouchclass.h"
#include "platform/engine/touch.h"

// Raised by AddListenEvent before Initialize: the registration would be lost.
inline constexpr const char* kTouchDispatcherNotInitialized = "touch dispatcher: call Initialize first";

class BaseTouchEvent {
 public:
  // Targets are referred to, not owned: remove a target before it goes.
  using TargetList = std::vector<TouchTarget*>;

  // Empty lists, nothing pressed; before any other operation.
  void Initialize();
  // Appends the target to the list of that touch type unless the list holds it already.
  void AddListenEvent(platform::TouchType event, TouchTarget& nodeObj);
  // Nothing when the list or the target is absent. A pressed target that is then in no list is
  // no longer kept as pressObj.
  void RemoveListenEvent(platform::TouchType event, TouchTarget& nodeObj);
  // Handles every point of one event in order. Before Initialize there is nothing to reach: presses
  // and moves do nothing.
  void OnTouch(const platform::TouchEvent& touchinfo);
  // The hit target with the greatest layer above 0 (the first registered among equals) and its
  // layer; (0, none) for no list, no hit, or hits of layer 0 or below only.
  static std::pair<double, TouchTarget*> GetMaxLayerOnTouch(const glm::vec2& pixelPt, const TargetList* list);
  // Every move-list target gets setPressStat(false).
  void releaseAllObj();
  // Whether any target of the list is pressed, and the pressed one chosen as GetMaxLayerOnTouch
  // chooses (none when all pressed ones have layer 0 or below).
  static std::pair<bool, TouchTarget*> GetNodePressState(const TargetList* list);

  // Absent until Initialize.
  std::optional<std::map<platform::TouchType, TargetList>> eventArrays;
  TouchTarget* pressObj = nullptr;

 private:
  const TargetList* list(platform::TouchType type) const;
  void press(const glm::vec2& point);
  void move(const glm::vec2& point);
  void release();
};

// The one dispatcher of the current script state.
BaseTouchEvent& g_touchEventManage_interface();
