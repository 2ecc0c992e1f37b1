/*
 * Searches the lists that a detector's GetActions supplies and returns a copy of the match, so
 * changing it does not alter the detector's record.
 */
#include "common/videodecet/basevideodetect.h"

namespace videodecet {

std::pair<bool, std::optional<actioninfo>> basedetect::isAction(int id) {
  const std::shared_ptr<ActionList> actions = GetActions();
  if (!actions) return {false, std::nullopt};
  for (const auto& person : *actions)
    for (const auto& action : person)
      if (action.GetActionID() == id) return {true, action};
  return {false, std::nullopt};
}

}  // namespace videodecet
