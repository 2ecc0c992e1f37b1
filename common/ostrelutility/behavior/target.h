#pragma once
// The tree's target and its target scopes: one scope per person (1 to 3), shared by every
// TargetScope node of the package's trees, holding the models, particles and sounds the scope
// nodes below load, filed by (tree id, node id), and the person's stage. A scope's objects hang
// below its person node, which SetPosture places on the person's head.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "common/core/soundplayer.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/ostrelnode/modelnode.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "common/solvane/core.h"

namespace ostrelbehavior {

// Where a scope node files its object: its tree and its own id.
struct ObjectKey {
  slv::Id tree;
  slv::Id node;
  bool operator==(const ObjectKey&) const = default;
};
struct ObjectKeyHash {
  std::size_t operator()(const ObjectKey& k) const { return k.tree.hash() * 31u ^ k.node.hash(); }
};

// The particle node kind the target scopes make for effect trees.
std::shared_ptr<ParticleNode> makeEffectParticle();

class EffectTargetScope {
 public:
  explicit EffectTargetScope(int index);
  ~EffectTargetScope();
  EffectTargetScope(const EffectTargetScope&) = delete;
  EffectTargetScope& operator=(const EffectTargetScope&) = delete;

  int index() const { return index_; }

  // A second load under one key gives the object loaded first.
  ModelNode* LoadModel(const std::string& modelfile, const ObjectKey& id);
  ModelNode* GetModel(const ObjectKey& id) const;
  // Configurations that build no emitter are left out of the list.
  const ParticleList* LoadParticles(const std::vector<std::string>& paths, const ObjectKey& id);
  const ParticleList* GetParticles(const ObjectKey& id) const;
  // Null when the path is refused or the sound does not load.
  soundplayer* LoadSound(const std::string& soundfile, const ObjectKey& id);
  soundplayer* GetSound(const ObjectKey& id) const;

  // One object a tree shows for this person: a model whose show flag is set, a particle node of a
  // list whose flag is set, or a sound while it plays; `resource` is what it was loaded from.
  struct ShownObject {
    slv::Id node;
    enum class Kind { Model, Particle, Sound } kind;
    std::string resource;
  };
  // What the scope nodes of `tree` show now, ordered by node id (a particle list in its own
  // order). Asks nothing of a sound but its last known state, so it draws no simulated chance.
  std::vector<ShownObject> Shown(const slv::Id& tree) const;

  void SetPosture(const glm::vec3& position, const glm::quat& rotation);
  void SetStage(nlohmann::json stage) { stage_ = std::move(stage); }
  // Null until a stage is set.
  const nlohmann::json& GetStage() const { return stage_; }

  // Hides and detaches every object, stops every sound and forgets them all.
  void Release();

  // The person's place; the loaded objects are its children.
  TransNode& personNode() { return person_; }

 private:
  int index_;
  TransNode person_;
  std::unordered_map<ObjectKey, std::unique_ptr<ModelNode>, ObjectKeyHash> models_;
  std::unordered_map<ObjectKey, ParticleList, ObjectKeyHash> particles_;
  std::unordered_map<ObjectKey, std::unique_ptr<soundplayer>, ObjectKeyHash> sounds_;
  // What each object was loaded from: the model folder, the sound file, the configuration of each
  // particle node in list order.
  std::unordered_map<ObjectKey, std::vector<std::string>, ObjectKeyHash> sources_;
  nlohmann::json stage_;
};

class EffectTarget {
 public:
  static constexpr int kMaxPersons = 3;

  // The person's scope, made on the first call; null for an index outside 1 to 3.
  EffectTargetScope* CreateTarget(int index);
  // Null when the person's scope was never made.
  EffectTargetScope* GetTarget(int index) const;
  void Release();

  // What the TargetScope nodes gave each person (entry k - 1 for person k) since ClearRuns; a
  // person run by several of them keeps the least, as one TargetScope combines its persons.
  using PersonRuns = std::array<std::optional<slv::Status>, kMaxPersons>;
  void RecordRun(int index, slv::Status status);
  const PersonRuns& Runs() const { return runs_; }
  void ClearRuns() { runs_ = {}; }

 private:
  std::array<std::unique_ptr<EffectTargetScope>, kMaxPersons> persons_;
  PersonRuns runs_;
};

}  // namespace ostrelbehavior
