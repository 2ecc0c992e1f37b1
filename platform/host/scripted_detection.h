#pragma once
// A host detection part that tests and the desktop runner script: it answers the arrays last set,
// every frame step until they are set again, and keeps the action codes it was asked to detect.
//
//   auto& d = platform::host::desktopDetection();
//   std::vector<double> faces;
//   platform::host::appendHostFace(faces, points, {0, 5, -3});  // 106 points, pitch, roll, yaw
//   d.setFaceArray(faces);
#include <optional>
#include <set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/host/hostbridge.h"

namespace platform::host {

class ScriptedHostDetection : public HostDetection {
 public:
  std::vector<double> GetFaceArray() override { return faces_; }
  std::optional<std::vector<double>> GetActionArray() override { return actions_; }
  bool HasActiveActions() const override { return offersActivation_; }
  // Keeps the union of every code asked for: each caller asks for its own codes, and a set that
  // replaced the last would detect only the codes of the latest call.
  void ActiveActions(const std::vector<int>& codes) override;

  void setFaceArray(std::vector<double> faces) { faces_ = std::move(faces); }
  // Nothing: the host has no action array.
  void setActionArray(std::optional<std::vector<double>> actions) { actions_ = std::move(actions); }
  // On by default; off makes the host one without an action activation.
  void setOffersActivation(bool offers) { offersActivation_ = offers; }

  // Every code asked for so far, ascending.
  const std::set<int>& activeActions() const { return active_; }
  // Each call's list, in call order.
  const std::vector<std::vector<int>>& activationCalls() const { return calls_; }

 private:
  std::vector<double> faces_;
  std::optional<std::vector<double>> actions_;
  bool offersActivation_ = true;
  std::set<int> active_;
  std::vector<std::vector<int>> calls_;
};

// One action of a person block.
struct HostAction {
  int code = 0;
  glm::vec2 center{0.0f, 0.0f};
  glm::vec4 rect{0.0f};  // left, top, right, bottom
};

// Appends one face's 215 numbers: the points' (x, y) pairs (106 in the tracker's order for a whole
// face), then pitch, roll and yaw.
void appendHostFace(std::vector<double>& array, const std::vector<glm::vec2>& points, glm::vec3 pitchRollYaw);
// Appends one person block: the count, then 7 numbers an action.
void appendHostPerson(std::vector<double>& array, const std::vector<HostAction>& actions);

// The desktop's detection part, one per engine: the desktop detectors pass their action codes to it,
// and the desktop runner scripts it.
ScriptedHostDetection& desktopDetection();

}  // namespace platform::host
