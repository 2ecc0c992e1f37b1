/*
 * Records the action codes it is asked to detect, and flattens face points and action lists into
 * the plain number arrays that a detection part answers with.
 */
#include "platform/host/scripted_detection.h"

#include "platform/engine/script_state.h"

namespace platform::host {

void ScriptedHostDetection::ActiveActions(const std::vector<int>& codes) {
  calls_.push_back(codes);
  active_.insert(codes.begin(), codes.end());
}

void appendHostFace(std::vector<double>& array, const std::vector<glm::vec2>& points, glm::vec3 pitchRollYaw) {
  for (const glm::vec2& p : points) {
    array.push_back(p.x);
    array.push_back(p.y);
  }
  array.push_back(pitchRollYaw.x);
  array.push_back(pitchRollYaw.y);
  array.push_back(pitchRollYaw.z);
}

void appendHostPerson(std::vector<double>& array, const std::vector<HostAction>& actions) {
  // The count is written even for an empty list, which yields the single number 0; two actions
  // yield 1 + 2 * 7 = 15 numbers.
  array.push_back(static_cast<double>(actions.size()));
  for (const HostAction& a : actions) {
    array.insert(array.end(), {static_cast<double>(a.code), a.center.x, a.center.y, a.rect.x, a.rect.y, a.rect.z,
                               a.rect.w});
  }
}

ScriptedHostDetection& desktopDetection() { return platform::currentEngine().get<ScriptedHostDetection>(); }

}  // namespace platform::host
