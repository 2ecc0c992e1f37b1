/*
 * Loads an effect package's trees, ticks them each frame and tears them down again. All trees
 * share one EffectTarget, passed to them inside an any, while each has its own blackboard. load
 * builds everything aside before it takes effect, update ticks the trees and then dispatches the
 * particle work, and release must clear the service, the objects and the trees in that order.
 */
#include "common/ostrelutility/behavior/driver.h"

#include <exception>

#include "common/core/utility.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/ostrelbehavior.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/script_state.h"

namespace ostrelbehavior {

void particleServiceStep(ParticleServiceStep step) {
  ParticleUpdateService& service = particleUpdateService();
  switch (step) {
    case ParticleServiceStep::Initialize: service.Initialize(); break;
    case ParticleServiceStep::Dispatch: service.AsyncUpdate(); break;
    case ParticleServiceStep::Clear: service.Clear(); break;
  }
}

// The handle holds a raw pointer to the target. It stays valid over release and reload, because
// the target empties itself there but is replaced by no other object.
EffectDriver::EffectDriver() : target_(std::make_unique<EffectTarget>()), handle_(target_.get()) {}

EffectDriver::~EffectDriver() {
  // The trees' objects go before the scopes that own them are torn down.
  if (loaded_) release();
}

bool EffectDriver::load(const platform::EffectPackage& package) {
  // The old package goes before the new one is read, so a failed load leaves the driver with no
  // package at all.
  if (loaded_) release();
  const slv::NodeRegistry& names = registry();
  const platform::FileSystem& files = platform::currentEngine().get<platform::FileSystem>();
  // Trees collect in a local list: if the third of five fails, the two already made are dropped
  // with it and trees_ is untouched.
  std::vector<Tree> made;
  for (const std::string& path : package.trees) {
    auto fail = [&](const std::string& reason) {
      ERROR("effect package " + package.name + ": tree " + path + " not loaded: " + reason);
      return false;
    };
    const std::optional<std::string> text = files.readFile(path);
    if (!text) return fail("no such file");
    std::string error;
    const std::optional<nlohmann::json> json = platform::jsonreader::read(*text, &error);
    if (!json) return fail(error);
    Tree t{path, std::make_unique<slv::BehaviorTree>(), std::make_unique<slv::Blackboard>(), std::nullopt, {}};
    // A tree that throws while loading becomes an ordinary failed load, with its message in the
    // log.
    try {
      t.tree->load(*json, &names, handle_);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    made.push_back(std::move(t));
  }
  trees_ = std::move(made);
  loaded_ = true;
  // Once per driver: a later package finds the service already set up.
  if (!serviceReady_) {
    particleService(ParticleServiceStep::Initialize);
    serviceReady_ = true;
  }
  // The package's trees share one run budget at init and in each frame: listing a tree many times
  // must not multiply what a frame may cost.
  std::size_t runs = 0;
  for (Tree& t : trees_) t.tree->init(handle_, t.blackboard.get(), &runs);
  return true;
}

void EffectDriver::release() {
  // Makes a second call harmless: the service is cleared once per loaded package.
  if (!loaded_) return;
  loaded_ = false;
  particleService(ParticleServiceStep::Clear);
  // The objects go first; the trees' nodes only point at them.
  target_->Release();
  trees_.clear();
}

void EffectDriver::update(double seconds, const std::shared_ptr<platform::CameraComponent>& camera) {
  if (!loaded_) return;
  std::size_t runs = 0;
  for (Tree& t : trees_) {
    // Set anew each frame, since time actions rescale the stored value and the change would
    // otherwise carry over.
    t.blackboard->set(kTimeSpan, seconds);
    t.blackboard->set(kMainCamera, camera);
    // The target is shared, so without this a tree would also report the persons' runs of the tree
    // before it.
    target_->ClearRuns();
    t.tree->tick(handle_, t.blackboard.get(), &runs);
    t.status = t.tree->lastStatus();
    t.persons = target_->Runs();
  }
  particleService(ParticleServiceStep::Dispatch);
}

std::shared_ptr<EffectDriver> installEffectDriver() {
  auto driver = std::make_shared<EffectDriver>();
  platform::currentState().get<platform::FaceEffectModule>().setRunner(driver);
  return driver;
}

}  // namespace ostrelbehavior
