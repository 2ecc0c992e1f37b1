#pragma once
// The effect decorators. TargetScope runs its child once per enabled person with that person's
// face, actions, target scope and node-state store bound; below it ModelScope, ParticleScope and
// SoundScope bind what the person's target scope loaded for them at init. A scope decorator holds
// no object of its own: init runs once per person, and every object lives in the person's scope.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "common/ostrelutility/behavior/target.h"
#include "common/solvane/core.h"
#include "platform/engine/face_effect.h"

namespace ostrelbehavior {

// The child's status, RUNNING reported as SUCCESS; ERROR without a child.
class isRunning : public slv::Decorator {
 public:
  isRunning(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  slv::Status tick(slv::Tick& tick) override;
};

// What the three object scopes share: the target scope bound at init and tick, the key they file
// under, and one warning when they cannot work.
class ObjectScope : public slv::Decorator {
 protected:
  // The bound target scope, warning once (and giving null) when there is none or no child.
  EffectTargetScope* initScope(slv::Tick& tick);
  // Null without a child or a bound target scope: the tick is then an ERROR.
  EffectTargetScope* tickScope(slv::Tick& tick) const;
  ObjectKey key(const slv::Tick& tick) const { return {tick.tree->id, id}; }
  // Runs the child's init or execution with `key` bound to `value` (absent: unbound).
  void initChild(slv::Tick& tick, const char* key, std::any value);
  slv::Status runChild(slv::Tick& tick, const char* key, std::any value);

 private:
  bool warned_ = false;
};

class ModelScope : public ObjectScope {
 public:
  ModelScope(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  void init(slv::Tick& tick) override;
  slv::Status tick(slv::Tick& tick) override;

  std::optional<std::string> modelfile;
  glm::vec3 position{0.0f};
};

class ParticleScope : public ObjectScope {
 public:
  // The pre-warm step of each loop at init.
  static constexpr double kPrewarmSpan = 0.033;
  // Pre-warm steps at most (about ten seconds): each is a whole particle update on the script
  // thread at init, so a count the file claims must not set that cost.
  static constexpr long long kMaxPrewarmSteps = 300;

  ParticleScope(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  void init(slv::Tick& tick) override;
  slv::Status tick(slv::Tick& tick) override;

  glm::vec3 position{0.0f};
  long long loopcnt = 0;
  std::vector<std::string> paths;
};

class SoundScope : public ObjectScope {
 public:
  SoundScope(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  void init(slv::Tick& tick) override;
  slv::Status tick(slv::Tick& tick) override;

  std::optional<std::string> soundfile;
};

class TargetScope : public slv::Decorator {
 public:
  struct Person {
    int index;
    // The person's own node-state store.
    std::unique_ptr<slv::Blackboard> store;
  };

  TargetScope(const nlohmann::json& properties = nlohmann::json::object(), const std::any& target = {});
  void init(slv::Tick& tick) override;
  slv::Status tick(slv::Tick& tick) override;

  glm::vec3 defaultposition{0.0f, 0.0f, -1.0f};
  glm::quat defaultrotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Enabled persons, 1 before 2 before 3.
  std::vector<Person> targets;

 private:
  bool warned_ = false;
  bool warnedDetector_ = false;
  std::vector<platform::FaceSample> samples_;
};

// The tree's target as the tick carries it: null when it holds none.
EffectTarget* tickTarget(const slv::Tick& tick);

}  // namespace ostrelbehavior
