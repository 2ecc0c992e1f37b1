#pragma once
// The effect actions and conditions: the leaves of the effect trees. They act on what the scope
// decorators bound (keys.h). A key that is not bound when a node runs makes it fail; so does a
// required property that is missing or does not read as the numbers it must hold, which the node
// reports with one warning when it is made.
#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace ostrelbehavior {

// ---- models ----

class ModelSetHide : public slv::Action {
 public:
  ModelSetHide(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class ModelSetShow : public slv::Action {
 public:
  ModelSetShow(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// Reads "loop", "framebegin" and "frameend" at every tick; without both frame numbers the model
// keeps the interval it has.
class ModelPlay : public slv::Action {
 public:
  ModelPlay(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class ModelReset : public slv::Action {
 public:
  ModelReset(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  // Nothing: the model's own start.
  std::optional<double> frame;
};

class ModelStop : public slv::Action {
 public:
  ModelStop(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// Playing: RUNNING; done: SUCCESS; anything else, a model without a skeleton included: FAILURE.
class ModelUpdate : public slv::Action {
 public:
  ModelUpdate(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// ---- particles ----

class ParticleShow : public slv::Action {
 public:
  ParticleShow(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class ParticleHide : public slv::Action {
 public:
  ParticleHide(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class ParticleReset : public slv::Action {
 public:
  ParticleReset(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// Hands each particle its frame's update; RUNNING.
class ParticleUpdate : public slv::Action {
 public:
  ParticleUpdate(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// Sets the multiplier of "paramname" from the sound volume through a curve of (volume, value)
// points, one per property whose key contains "curve": the first two numbers of its text, later
// ones ignored with one warning for the node. Without a point: SUCCESS, nothing changed.
class ParticleParamMusic : public slv::Action {
 public:
  ParticleParamMusic(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  // The curve's value at volume v.
  double valueAt(double v) const;

  std::optional<std::string> paramname;
  // In ascending order of volume.
  std::vector<std::pair<double, double>> points;

 private:
  bool valid_ = true;
};

class ParticleParamReset : public slv::Action {
 public:
  ParticleParamReset(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<std::string> paramname;
};

// Moves the particles' global offset with the tracked action ("activetarget"): x and y with its
// centre, z with its rectangle's diagonal, each scaled by "Scale" and kept within "Range". The
// state is the node's own, shared by every person it runs for.
class ParticlePositionManipulate : public slv::Action {
 public:
  ParticlePositionManipulate(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;

  glm::dvec3 scale{0.0};
  glm::dvec3 range{0.0};
  glm::dvec3 offset{0.0};
  std::optional<glm::dvec2> previousCenter;
  std::optional<double> previousDiagonal;
  glm::vec3 handed{0.0f};

 private:
  bool valid_ = true;
};

// ---- sounds ----

// Reads "loop" at every tick: "true" plays endlessly, anything else once.
class SoundPlay : public slv::Action {
 public:
  SoundPlay(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class SoundStop : public slv::Action {
 public:
  SoundStop(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// RUNNING while the sound plays, else SUCCESS.
class SoundUpdate : public slv::Action {
 public:
  SoundUpdate(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// ---- system, target, time ----

// Logs its "content"; without one it logs nothing. SUCCESS.
class SystemLoger : public slv::Action {
 public:
  SystemLoger(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  nlohmann::json content;
};

class TargetSetStage : public slv::Action {
 public:
  TargetSetStage(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<nlohmann::json> stage;
};

// m becomes m - speed x t, kept within 0 and 1; then "timespan" = t x m.
class TimeSlowdown : public slv::Action {
 public:
  TimeSlowdown(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<double> speed;
};

// m becomes m + speed x t, kept within 0 and 1; then "timespan" = t x m.
class TimeRecover : public slv::Action {
 public:
  TimeRecover(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<double> speed;
};

// ---- conditions ----

// Finds the person's first action with the trigger code of "id" and binds it as "activetarget".
// Made with a known name, it asks the detector to detect that code.
class TargetAction : public slv::Condition {
 public:
  TargetAction(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  // Nothing when "id" is missing or names no trigger.
  std::optional<int> code;
};

class TargetFace : public slv::Condition {
 public:
  TargetFace(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

class TargetStageCheck : public slv::Condition {
 public:
  TargetStageCheck(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<nlohmann::json> stage;
};

// SUCCESS when the sound volume is at least "volume".
class VolumeAction : public slv::Condition {
 public:
  VolumeAction(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
  std::optional<double> volume;
};

}  // namespace ostrelbehavior
