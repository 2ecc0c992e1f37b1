/*
 * Runs one subtree for several tracked persons and hands it the objects loaded for the current
 * one. At init, TargetScope makes a target scope per enabled person and inits the same child under
 * each, so the object scopes below load a model, particles or a sound into that person's scope. At
 * tick it refreshes the postures and runs the child per person; the object scopes then look their
 * objects up again by key. Everything passes through blackboard keys bound for the duration of a
 * child call, and init has to come before tick or the lookups find nothing.
 */
#include "common/ostrelutility/behavior/decorators.h"

#include <cmath>

#include "common/core/utility.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/properties.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"

namespace ostrelbehavior {

namespace {

// Keeps the node-state store in force when a scope began, and puts it back when it ends.
class StoreGuard {
 public:
  // Restoring in the destructor covers early returns and exceptions, so a person's store cannot
  // stay selected for nodes outside the loop.
  explicit StoreGuard(slv::Tick& tick) : tick_(tick), saved_(tick.nodestage) {}
  ~StoreGuard() { tick_.nodestage = saved_; }
  StoreGuard(const StoreGuard&) = delete;
  StoreGuard& operator=(const StoreGuard&) = delete;

 private:
  slv::Tick& tick_;
  slv::Blackboard* saved_;
};

// A null pointer becomes an empty any, not an any holding null, so readers see the key as absent.
// The any keeps the exact pointer type, const included: a const ParticleList* has to be read back
// as exactly that type.
template <class T>
std::any optionalPointer(T* p) {
  return p ? std::any(p) : std::any();
}

EffectTargetScope* boundTargetScope(const slv::Tick& tick) {
  // Two levels of pointer: getAs gives the address of the stored pointer, or null when there is no
  // such value, and only then is the scope itself read.
  auto* const* p = tick.blackboard->getAs<EffectTargetScope*>(kTargetScope);
  return p ? *p : nullptr;
}

}  // namespace

EffectTarget* tickTarget(const slv::Tick& tick) {
  if (!tick.target) return nullptr;
  // The pointer form of any_cast yields null on another type instead of throwing.
  auto* const* p = std::any_cast<EffectTarget*>(tick.target);
  return p ? *p : nullptr;
}

// ---- isRunning ----

isRunning::isRunning(const nlohmann::json&, const std::any&) { name = "isRunning"; }

slv::Status isRunning::tick(slv::Tick& tick) {
  if (!child) return slv::ERROR;
  const slv::Status s = child->_execute(tick);
  // Only RUNNING is changed; a failing child still fails here.
  return s == slv::RUNNING ? slv::SUCCESS : s;
}

// ---- object scopes ----

EffectTargetScope* ObjectScope::initScope(slv::Tick& tick) {
  EffectTargetScope* scope = boundTargetScope(tick);
  // The flag belongs to the node, which is shared by all persons, so three persons without a scope
  // give one warning, not three.
  if ((!scope || !child) && !warned_) {
    warned_ = true;
    WARNING(name + " " + id.toText() + ": " + (child ? "no target scope is bound (not below a TargetScope)" : "no child") +
            "; every tick is an ERROR");
  }
  return child ? scope : nullptr;
}

// Stays silent because it runs every frame; initScope has already reported the same condition.
EffectTargetScope* ObjectScope::tickScope(slv::Tick& tick) const { return child ? boundTargetScope(tick) : nullptr; }

void ObjectScope::initChild(slv::Tick& tick, const char* key, std::any value) {
  if (!child) return;
  // The binding is a local, so it lasts through the child's whole init and ends on return.
  slv::KeyBinding bound(*tick.blackboard, key, std::move(value));
  child->_init(tick);
}

// Needs a child: callers reach it only after tickScope gave a scope, which it does not do without
// one.
slv::Status ObjectScope::runChild(slv::Tick& tick, const char* key, std::any value) {
  slv::KeyBinding bound(*tick.blackboard, key, std::move(value));
  return child->_execute(tick);
}

ModelScope::ModelScope(const nlohmann::json& properties, const std::any&) {
  name = "ModelScope";
  modelfile = textProperty(properties, "modelfile");
  if (!modelfile) nodeWarning(name, "no \"modelfile\" property; no model is loaded");
  if (auto p = vectorProperty(properties, "position")) position = *p;
}

void ModelScope::init(slv::Tick& tick) {
  EffectTargetScope* scope = initScope(tick);
  ModelNode* model = nullptr;
  if (scope && modelfile) {
    // The key joins tree id and node id. Persons share the key but not the scope, so one node gets
    // a separate model for each person.
    model = scope->LoadModel(*modelfile, key(tick));
    model->SetLocalPosition(position);
  }
  // The child is inited even when nothing was loaded, with the key unbound, so nodes further down
  // still get their init.
  initChild(tick, kModelScope, optionalPointer(model));
}

slv::Status ModelScope::tick(slv::Tick& tick) {
  EffectTargetScope* scope = tickScope(tick);
  if (!scope) return slv::ERROR;
  // Looked up on every tick and not remembered in the node, since the next person's run needs
  // another model.
  return runChild(tick, kModelScope, optionalPointer(scope->GetModel(key(tick))));
}

ParticleScope::ParticleScope(const nlohmann::json& properties, const std::any&) {
  name = "ParticleScope";
  // Every text property except the two reserved names counts as a path, whatever its key. The json
  // type keeps keys sorted, so "p10" loads before "p2".
  if (properties.is_object())
    for (const auto& [k, v] : properties.items()) {
      if (k == "position" || k == "preloopcount") continue;
      if (v.is_string())
        paths.push_back(v.get<std::string>());
      else
        nodeWarning(name, "property \"" + k + "\" is not a particle configuration path; it is ignored");
    }
  if (paths.empty()) nodeWarning(name, "no particle configuration path; no particles are loaded");
  if (auto p = vectorProperty(properties, "position")) position = *p;
  if (properties.is_object() && properties.contains("preloopcount")) {
    const std::optional<double> n = slv::numberProperty(properties, "preloopcount");
    // NaN fails the first comparison, and infinity needs the isfinite test because it equals its
    // own floor. 2.5 and -1 are turned down here too, leaving loopcnt at 0.
    if (n && *n >= 0 && std::isfinite(*n) && std::floor(*n) == *n) {
      // Compared as a double before the cast, since converting a value such as 1e300 to long long
      // is undefined. 1000 becomes 300, and 300 stays as it is.
      loopcnt = *n > static_cast<double>(kMaxPrewarmSteps) ? kMaxPrewarmSteps : static_cast<long long>(*n);
      if (*n > static_cast<double>(kMaxPrewarmSteps))
        nodeWarning(name, "\"preloopcount\" is above " + std::to_string(kMaxPrewarmSteps) + " steps; " +
                              std::to_string(kMaxPrewarmSteps) + " are run");
    } else
      nodeWarning(name, "\"preloopcount\" is not a whole number of steps; no pre-warm");
  }
}

void ParticleScope::init(slv::Tick& tick) {
  EffectTargetScope* scope = initScope(tick);
  const ParticleList* list = nullptr;
  if (scope && !paths.empty()) {
    list = scope->LoadParticles(paths, key(tick));
    for (const auto& p : *list) {
      p->SetLocalPosition(position);
      // Placed first, then advanced in fixed steps: a count of 10 covers 0.33 seconds.
      for (long long i = 0; i < loopcnt; ++i) p->Update(kPrewarmSpan);
    }
  }
  initChild(tick, kParticleScope, optionalPointer(list));
}

slv::Status ParticleScope::tick(slv::Tick& tick) {
  EffectTargetScope* scope = tickScope(tick);
  if (!scope) return slv::ERROR;
  return runChild(tick, kParticleScope, optionalPointer(scope->GetParticles(key(tick))));
}

SoundScope::SoundScope(const nlohmann::json& properties, const std::any&) {
  name = "SoundScope";
  soundfile = textProperty(properties, "soundfile");
  if (!soundfile) nodeWarning(name, "no \"soundfile\" property; no sound is loaded");
}

void SoundScope::init(slv::Tick& tick) {
  EffectTargetScope* scope = initScope(tick);
  // Null also when the file was refused or did not load; the child then runs with the sound key
  // unbound.
  soundplayer* sound = scope && soundfile ? scope->LoadSound(*soundfile, key(tick)) : nullptr;
  initChild(tick, kSoundScope, optionalPointer(sound));
}

slv::Status SoundScope::tick(slv::Tick& tick) {
  EffectTargetScope* scope = tickScope(tick);
  if (!scope) return slv::ERROR;
  return runChild(tick, kSoundScope, optionalPointer(scope->GetSound(key(tick))));
}

// ---- TargetScope ----

TargetScope::TargetScope(const nlohmann::json& properties, const std::any&) {
  name = "TargetScope";
  for (int k = 1; k <= EffectTarget::kMaxPersons; ++k)
    if (textProperty(properties, "pepole_" + std::to_string(k)) == "true")
      targets.push_back({k, std::make_unique<slv::Blackboard>()});
}

void TargetScope::init(slv::Tick& tick) {
  EffectTarget* target = tickTarget(tick);
  if ((!child || !target) && !warned_) {
    warned_ = true;
    WARNING(name + " " + id.toText() + ": " + (child ? "the tree has no effect target" : "no child") +
            "; it runs nothing");
  }
  if (!child) return;
  StoreGuard store(tick);
  slv::KeyBinding bound(*tick.blackboard, kTargetScope, std::any());
  for (Person& person : targets) {
    // Overwrites the value within the one binding made above the loop. Without a target the key is
    // empty, yet the child is still inited for each person.
    tick.blackboard->set(kTargetScope, optionalPointer(target ? target->CreateTarget(person.index) : nullptr));
    tick.nodestage = person.store.get();
    child->_init(tick);
  }
}

slv::Status TargetScope::tick(slv::Tick& tick) {
  if (!child) return slv::ERROR;
  videodecet::basedetect* detector = videodecet::videodecet();
  if (!detector) {
    if (!warnedDetector_) WARNING(name + " " + id.toText() + ": no detector; it runs nothing");
    warnedDetector_ = true;
    return slv::ERROR;
  }
  // This shared pointer keeps the list alive while the blackboard holds raw pointers into it. The
  // key bindings are declared later and so end before it is let go.
  const std::shared_ptr<videodecet::FaceList> faces = detector->GetFaces();
  if (!faces) return slv::ERROR;  // no frame detected yet
  const std::shared_ptr<videodecet::ActionList> actions = detector->GetActions();

  const auto* camera = tick.blackboard->getAs<std::shared_ptr<platform::CameraComponent>>(kMainCamera);
  // One sample per face in the detector's order, so posture k belongs to face k.
  samples_.resize(faces->size());
  for (std::size_t i = 0; i < faces->size(); ++i) {
    samples_[i].keypoints = (*faces)[i].Keypoint;
    samples_[i].pitchRollYaw = (*faces)[i].picthrollyaw;
  }
  platform::HeadPostureEstimator& estimator = platform::currentState().get<platform::FaceEffectModule>().GetPostureEstimator();
  estimator.Update(samples_, camera ? camera->get() : nullptr);
  const std::vector<platform::HeadPosture>& postures = estimator.GetPostures();

  EffectTarget* target = tickTarget(tick);
  slv::Blackboard& board = *tick.blackboard;
  StoreGuard store(tick);
  slv::KeyBinding face(board, kFaceScope, std::any());
  slv::KeyBinding acts(board, kActionScope, std::any());
  slv::KeyBinding scoped(board, kTargetScope, std::any());
  // Also the answer when no person is enabled, as the loop then never changes it.
  slv::Status status = slv::ERROR;
  for (Person& person : targets) {
    // Persons count from 1 and the lists from 0. With one face, person 2 looks at entry 1, gets no
    // face and takes the default posture, but its child still runs.
    const std::size_t k = static_cast<std::size_t>(person.index - 1);
    const videodecet::faceinfo* f = k < faces->size() ? &(*faces)[k] : nullptr;
    const std::vector<videodecet::actioninfo>* a = actions && k < actions->size() ? &(*actions)[k] : nullptr;
    EffectTargetScope* scope = target ? target->GetTarget(person.index) : nullptr;
    if (scope) {
      if (f && k < postures.size())
        scope->SetPosture(postures[k].position, postures[k].rotation);
      else
        scope->SetPosture(defaultposition, defaultrotation);
    }
    // Switched before the child runs, so a node that is RUNNING for one person does not resume in
    // another's state.
    tick.nodestage = person.store.get();
    board.set(kFaceScope, optionalPointer(f));
    board.set(kActionScope, optionalPointer(a));
    board.set(kTargetScope, optionalPointer(scope));
    const slv::Status run = child->_execute(tick);
    if (target) target->RecordRun(person.index, run);  // for the driver's frame report
    status = slv::least(status, run);
  }
  return status;
}

}  // namespace ostrelbehavior
