// An effect package as the effects entry loads it: its configuration and tree files are written
// into a package folder behind "docs:" (beside a copy of the sample package, whose model,
// particles and sound the trees may name), the face-effect module loads it with LoadResource
// through the behaviour-tree driver, a few frames of detections drive the trees (the scripted
// detector's faces, mouth, palm and blink, the particle work run on deterministic workers), and
// ReleaseResource ends it.
// Input: parts cut at lines "----" (fuzz_input.h's splitParts). The first part is the package's
// configuration, written as "docs:brisvel/fz/package.json". Each further part is "NAME\nTEXT": the
// file NAME (letters, digits, '.', '_' and '-', not starting with '.', at most 64 characters;
// anything else is dropped) holding TEXT in the package folder, at most 4 files; a part named
// "#frames" instead gives the frame schedule, a byte a frame (behavior_tree_detections.h), at most
// 16 frames.
// Checks besides the sanitizers: a refused package, and any package once released, leaves nothing
// loaded: no package in the module, no tree in the driver, no person's target scope, nothing drawn.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/core/soundplayer.h"
#include "common/ostrelutility/behavior/driver.h"
#include "fuzz/support/behavior_tree_detections.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/engine/calendar_clock.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"
#include "tests/support/effect_world.h"
#include "tests/support/service_entry.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFiles = 4;
constexpr std::size_t kMaxFrames = 16;
constexpr const char* kConfig = "docs:brisvel/fz/package.json";

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "effect_package: %s\n", what);
  std::abort();
}

// The folders behind "docs:" and "root:", made once: "docs:" holds a copy of the sample package.
struct Folders {
  fs::path base = fs::temp_directory_path() / ("qm_fuzz_effect_package_" + std::to_string(::getpid()));
  fs::path docs = base / "docs";
  fs::path root = base / "root";
  fs::path package = docs / "brisvel" / "fz";
  Folders() {
    fs::remove_all(base);
    fs::create_directories(docs / "brisvel");
    fs::create_directories(root);
    fs::copy(testsupport::sourcePath("assets/docs/brisvel/sample"), docs / "brisvel" / "sample", fs::copy_options::recursive);
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

bool validName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Nothing of a package is left: not in the module, not in the driver, not on screen.
void requireNothingLoaded(platform::FaceEffectModule& fx, ostrelbehavior::EffectDriver& driver, platform::Scene& scene,
                          const char* when) {
  if (fx.package() || driver.loaded() || !driver.trees().empty()) {
    std::fprintf(stderr, "effect_package: a package is still loaded %s\n", when);
    std::abort();
  }
  for (int k = 1; k <= ostrelbehavior::EffectTarget::kMaxPersons; ++k)
    if (driver.target().GetTarget(k)) {
      std::fprintf(stderr, "effect_package: person %d's target scope is still there %s\n", k, when);
      std::abort();
    }
  if (!platform::drawnObjects(scene).empty()) {
    std::fprintf(stderr, "effect_package: objects are still drawn %s\n", when);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folders folders;
  const std::vector<std::string> parts = fuzzsupport::splitParts(
      std::string_view(reinterpret_cast<const char*>(data), size), "----", 1 + kMaxFiles + 1);

  fs::remove_all(folders.package);
  fs::create_directories(folders.package);
  write(folders.package / "package.json", parts[0]);
  std::vector<std::uint8_t> frames = fuzzsupport::defaultFrames();
  std::size_t files = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    fuzzsupport::Input in(parts[i]);
    const std::string name = in.until('\n');
    if (name == "#frames") {
      const std::string bytes = in.bytes(kMaxFrames);
      frames.assign(bytes.begin(), bytes.end());
    } else if (validName(name) && files < kMaxFiles) {
      write(folders.package / name, in.rest());
      ++files;
    }
  }

  testsupport::World world;
  world.engine().get<platform::FileSystem>().setRoots(
      {folders.docs, testsupport::sourcePath("assets/comm"), folders.root}, &world.log());
  world.engine().get<platform::CalendarClock>().set(1000);
  world.state().get<SoundSimulation>().seed(5);
  testsupport::ServiceEntry entry;
  auto& workers = world.engine().emplace<platform::WorkerServices>(
      platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 2});
  platform::RunLoop loop(world.state(), entry);
  auto detector = testsupport::installScriptedDetector();
  auto driver = ostrelbehavior::installEffectDriver();

  platform::Scene& scene = world.engine().get<platform::Scene>();
  auto camera = platform::CameraComponent::create();
  scene.createNode().AttachComponent(camera);
  camera->CreatePerspectiveProjection(platform::CameraComponent::kDefaultFovY, 720.0f / 1280.0f, 0.01f, 100.0f);
  camera->LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  camera->Activate();
  camera->Recalculate();
  platform::FaceEffectModule& fx = world.state().get<platform::FaceEffectModule>();
  fx.Initialize(camera);
  fx.Resize(720, 1280);

  if (!fx.LoadResource(kConfig)) {
    requireNothingLoaded(fx, *driver, scene, "after a refused load");
    return 0;
  }
  require(driver->loaded() && fx.package(), "a package that loaded is not there");
  for (std::size_t n = 0; n < frames.size(); ++n) {
    fuzzsupport::setDetections(*detector, world.engine(), frames[n], static_cast<int>(n));
    fx.Update(1.0 / 30, camera);
    workers.RunQueued();
    loop.deliverAnswers();
  }
  fx.ReleaseResource();
  requireNothingLoaded(fx, *driver, scene, "after its release");
  return 0;
}
