// A behaviour tree in the editor's JSON, as the effect driver hands it over: BehaviorTree::load with
// the effect registry (the library's own classes behind it) and the tree's effect target, then, when
// it loads, init and a few ticks on a blackboard against a scripted detector, the driver storing
// "timespan" before each tick. Files the nodes name are read from the repository's assets (the
// sample package's model, particles and sound).
// Input: the tree's JSON text, whole.
// Checks besides the sanitizers: a refused tree keeps no node and no root; after init and after
// every tick none of the scope keys is left bound in the blackboard.
#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/core/soundplayer.h"
#include "common/ostrelutility/behavior/driver.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/ostrelbehavior.h"
#include "common/ostrelutility/behavior/target.h"
#include "common/solvane/core.h"
#include "fuzz/support/behavior_tree_detections.h"
#include "platform/engine/calendar_clock.h"
#include "platform/engine/file_system.h"
#include "tests/support/effect_world.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "behavior_tree: %s\n", what);
  std::abort();
}

void requireUnbound(const slv::Blackboard& board, const char* when) {
  for (const char* key : {ostrelbehavior::kTargetScope, ostrelbehavior::kFaceScope, ostrelbehavior::kActionScope,
                          ostrelbehavior::kModelScope, ostrelbehavior::kParticleScope, ostrelbehavior::kSoundScope})
    if (board.find(key)) {
      std::fprintf(stderr, "behavior_tree: \"%s\" still bound %s\n", key, when);
      std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  testsupport::World world;
  static const std::filesystem::path assets = testsupport::sourcePath("assets");
  // "root:" is a folder of its own, removed at exit: nothing here writes, but the file system wants all three.
  static const struct Root {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qm_fuzz_behavior_tree_" + std::to_string(::getpid()));
    Root() { std::filesystem::create_directories(path); }
    ~Root() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } root;
  world.engine().get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", root.path}, &world.log());
  world.engine().get<platform::CalendarClock>().set(1000);
  world.state().get<SoundSimulation>().seed(5);
  auto detector = testsupport::installScriptedDetector();

  ostrelbehavior::EffectTarget effects;
  const std::any target(&effects);
  slv::BehaviorTree tree;
  bool loaded = true;
  try {
    // A JSON text value: load decodes it through the bounded reader.
    tree.load(nlohmann::json(text), &ostrelbehavior::registry(), target);
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    require(tree.root == nullptr && tree.nodeCount() == 0, "a refused tree kept nodes");
    return 0;
  }

  slv::Blackboard board;
  tree.init(target, &board);
  requireUnbound(board, "after init");
  const auto& frames = fuzzsupport::defaultFrames();
  for (std::size_t n = 0; n < frames.size(); ++n) {
    fuzzsupport::setDetections(*detector, world.engine(), frames[n], static_cast<int>(n));
    board.set(ostrelbehavior::kTimeSpan, 1.0 / 30);
    tree.tick(target, &board);
    ostrelbehavior::particleServiceStep(ostrelbehavior::ParticleServiceStep::Dispatch);
    requireUnbound(board, "after a tick");
  }
  ostrelbehavior::particleServiceStep(ostrelbehavior::ParticleServiceStep::Clear);
  // The objects go before the nodes that point at them, as the driver releases them.
  effects.Release();
  return 0;
}
