/*
 * Owns the models, particles and sounds of each person and attaches the visible ones to the
 * person's node, so that setting one posture moves them all. EffectTarget holds a slot per person,
 * and each EffectTargetScope files its objects by tree and node id. Load calls run at init and
 * create an object once; Get calls at tick only look it up and give null for an unknown key. The
 * raw pointers they return end with Release.
 */
#include "common/ostrelutility/behavior/target.h"

#include <algorithm>

#include "common/core/utility.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/asyncparticlenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace ostrelbehavior {

std::shared_ptr<ParticleNode> makeEffectParticle() {
  // Their updates go to the particle update service, which the driver dispatches once a frame.
  return std::make_shared<AsyncParticleNode>();
}

EffectTargetScope::EffectTargetScope(int index) : index_(index) {}

EffectTargetScope::~EffectTargetScope() { Release(); }

ModelNode* EffectTargetScope::LoadModel(const std::string& modelfile, const ObjectKey& id) {
  auto it = models_.find(id);
  // A key that is already filed wins: the first model comes back and the file name is not looked
  // at.
  if (it != models_.end()) return it->second.get();
  auto model = std::make_unique<ModelNode>();
  // A folder the file system refuses reads like a missing one: the model stays empty.
  model->CreateResource(modelfile);
  person_.AttachNode(*model);
  sources_[id] = {modelfile};
  // The map owns the model through a unique_ptr, so the returned address holds when more models
  // are added.
  return models_.emplace(id, std::move(model)).first->second.get();
}

ModelNode* EffectTargetScope::GetModel(const ObjectKey& id) const {
  auto it = models_.find(id);
  return it == models_.end() ? nullptr : it->second.get();
}

const ParticleList* EffectTargetScope::LoadParticles(const std::vector<std::string>& paths, const ObjectKey& id) {
  auto it = particles_.find(id);
  if (it != particles_.end()) return &it->second;
  ParticleList list;
  std::vector<std::string> made;
  for (const std::string& path : paths) {
    std::shared_ptr<ParticleNode> p = makeEffectParticle();
    // A failed path leaves no gap. If the second of three fails, the list and the noted sources
    // both hold two entries, and index 1 in each is the third path.
    if (!p->CreateResource(path)) continue;  // the node has said why
    person_.AttachNode(*p);
    list.push_back(std::move(p));
    made.push_back(path);
  }
  sources_[id] = std::move(made);
  // Points at the list inside the map; adding other entries does not move it. The list can be
  // empty but the pointer is not null.
  return &particles_.emplace(id, std::move(list)).first->second;
}

const ParticleList* EffectTargetScope::GetParticles(const ObjectKey& id) const {
  auto it = particles_.find(id);
  return it == particles_.end() ? nullptr : &it->second;
}

soundplayer* EffectTargetScope::LoadSound(const std::string& soundfile, const ObjectKey& id) {
  auto it = sounds_.find(id);
  if (it != sounds_.end()) return it->second.get();
  // The desktop's simulated sound never opens the file, so a path outside the engine's folders is
  // refused here for every platform alike.
  if (!platform::currentEngine().get<platform::FileSystem>().resolve(soundfile)) {
    WARNING("effect target " + std::to_string(index_) + ": sound " + soundfile + " is refused; nothing plays");
    return nullptr;
  }
  auto sound = std::make_unique<soundplayer>();
  // Either failure files nothing, so GetSound gives null for this key later on.
  if (!sound->LoadSound(soundfile)) {
    WARNING("effect target " + std::to_string(index_) + ": sound " + soundfile + " did not load; nothing plays");
    return nullptr;
  }
  sources_[id] = {soundfile};
  return sounds_.emplace(id, std::move(sound)).first->second.get();
}

soundplayer* EffectTargetScope::GetSound(const ObjectKey& id) const {
  auto it = sounds_.find(id);
  return it == sounds_.end() ? nullptr : it->second.get();
}

std::vector<EffectTargetScope::ShownObject> EffectTargetScope::Shown(const slv::Id& tree) const {
  using Kind = ShownObject::Kind;
  std::vector<ShownObject> out;
  // Gives an empty text when no source is noted at that index, so a shown object is still listed.
  auto source = [&](const ObjectKey& key, std::size_t i) {
    auto it = sources_.find(key);
    return it != sources_.end() && i < it->second.size() ? it->second[i] : std::string();
  };
  for (const auto& [key, model] : models_)
    if (key.tree == tree && model->isShow) out.push_back({key.node, Kind::Model, source(key, 0)});
  for (const auto& [key, list] : particles_)
    if (key.tree == tree)
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->isshow) out.push_back({key.node, Kind::Particle, source(key, i)});
  for (const auto& [key, sound] : sounds_)
    if (key.tree == tree && sound->isplay) out.push_back({key.node, Kind::Sound, source(key, 0)});
  // The maps keep no order; a particle list keeps its own.
  std::stable_sort(out.begin(), out.end(), [](const ShownObject& a, const ShownObject& b) {
    // Orders by node, then by kind. Two particles of one node compare equal, and the stable sort
    // leaves them in list order.
    return a.node != b.node ? a.node < b.node : a.kind < b.kind;
  });
  return out;
}

void EffectTargetScope::SetPosture(const glm::vec3& position, const glm::quat& rotation) {
  person_.SetLocalPosition(position);
  person_.SetLocalRotation(rotation);
}

// Objects are hidden, stopped and detached while they still exist; clearing the maps first would
// destroy them while attached to the person's node. Afterwards the maps are empty, so the
// destructor can call this again.
void EffectTargetScope::Release() {
  for (auto& [key, model] : models_) {
    model->SetShow(false);
    person_.DetachNode(*model);
  }
  for (auto& [key, list] : particles_)
    for (auto& p : list) {
      p->SetShow(false);
      p->Stop();
      person_.DetachNode(*p);
    }
  for (auto& [key, sound] : sounds_) sound->StopSound();
  models_.clear();
  particles_.clear();
  sounds_.clear();
  sources_.clear();
  stage_ = nullptr;
}

// Makes the scope on first use and returns the same one afterwards, so several trees naming person
// 2 share slot 1. An index outside 1 to kMaxPersons gives null.
EffectTargetScope* EffectTarget::CreateTarget(int index) {
  if (index < 1 || index > kMaxPersons) return nullptr;
  auto& slot = persons_[static_cast<std::size_t>(index - 1)];
  if (!slot) slot = std::make_unique<EffectTargetScope>(index);
  return slot.get();
}

// Never creates: null means that no init asked for this person.
EffectTargetScope* EffectTarget::GetTarget(int index) const {
  if (index < 1 || index > kMaxPersons) return nullptr;
  return persons_[static_cast<std::size_t>(index - 1)].get();
}

void EffectTarget::Release() {
  // Destroying a scope runs its own Release, so scope pointers taken earlier are invalid from here
  // on.
  for (auto& p : persons_) p.reset();
  ClearRuns();
}

void EffectTarget::RecordRun(int index, slv::Status status) {
  if (index < 1 || index > kMaxPersons) return;
  std::optional<slv::Status>& run = runs_[static_cast<std::size_t>(index - 1)];
  // A tree may run the same person in more than one TargetScope. The first status is stored as it
  // is and later ones are combined by slv::least, the same rule TargetScope uses across persons.
  run = run ? slv::least(*run, status) : status;
}

}  // namespace ostrelbehavior
