// One effects frame of the whole desktop pipeline on the recorded clip: the effects entry's frame with
// the file detector playing assets/comm/documents/noise/, the face lift on its quad route after each
// new picture, the sample package's trees with persons 1 to 3 enabled (the clip has one face, so
// persons 2 and 3 run with the default posture) and the sparks updated through the particle
// service, whose calls run in the frame. "trees_us" is the trees' own share of a frame. The argument is
// the decoded pictures' budget: 0 decodes every clip picture anew each time it is shown (the path
// without kept pictures), the default keeps the whole clip; "decodes", "hits" and "misses" are per
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/repository_assets.h"
#include "common/core/soundplayer.h"
#include "common/facelifting.h"
#include "common/imageeffect/denoise_test.h"
#include "common/ostrelutility/behavior/driver.h"
#include "common/videodecet/platformchoice.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/engine/texture.h"
#include "platform/engine/worker_services.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample package's tree with every person enabled.
std::string allPersons(std::string tree) {
  const std::string one = R"("pepole_1": "true")";
  const std::string three = R"("pepole_1": "true", "pepole_2": "true", "pepole_3": "true")";
  for (auto at = tree.find(one); at != std::string::npos; at = tree.find(one, at + three.size()))
    tree.replace(at, one.size(), three);
  return tree;
}

// Runs the driver and notes how long its trees took, up to the particle service's frame step.
class TimedRunner : public platform::FaceEffectRunner {
 public:
  explicit TimedRunner(std::shared_ptr<ostrelbehavior::EffectDriver> d) : driver(std::move(d)) {
    auto step = driver->particleService;
    driver->particleService = [this, step](ostrelbehavior::ParticleServiceStep s) {
      if (s == ostrelbehavior::ParticleServiceStep::Dispatch) trees += Clock::now() - start;
      step(s);
    };
  }
  bool load(const platform::EffectPackage& package) override { return driver->load(package); }
  void release() override { driver->release(); }
  void update(double seconds, const std::shared_ptr<platform::CameraComponent>& camera) override {
    start = Clock::now();
    driver->update(seconds, camera);
  }
  std::shared_ptr<ostrelbehavior::EffectDriver> driver;
  Clock::time_point start;
  Clock::duration trees{};
};

void BM_EffectsFrame(benchmark::State& state) {
  const fs::path assets = benchsupport::repositoryAssets();
  const fs::path base = fs::temp_directory_path() / ("qm_effects_frame_bench_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "root");
  fs::copy(assets / "docs", base / "docs", fs::copy_options::recursive);
  fs::copy(assets / "comm", base / "comm", fs::copy_options::recursive);
  for (const char* tree : {"face.json", "mouth.json", "palm.json"}) {
    const fs::path p = base / "docs/brisvel/sample" / tree;
    const std::string text = allPersons(readText(p));
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  if (!fs::exists(base / "comm/documents/material/biggereyes.material"))
    std::ofstream(base / "comm/documents/material/biggereyes.material") << "material";
  {
    platform::Engine engine(platform::PlatformSwitches::desktop());
    engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"}, &engine.log());
    auto& pictures = engine.get<platform::TexturePictures>();
    pictures.setBudget(static_cast<std::size_t>(state.range(0)));
    auto& workers = engine.emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 2});
    platform::ScriptState script(engine);
    platform::StateScope current(script);
    script.get<SoundSimulation>().seed(5);
    videodecet::registerPlatformChoice();
    auto runner = std::make_shared<TimedRunner>(ostrelbehavior::installEffectDriver());
    script.get<platform::FaceEffectModule>().setRunner(runner);
    imageeffect::main& entry = imageeffect::loadDenoiseTest();
    platform::RunLoop loop(script, entry);
    auto frame = [&] {
      loop.step(1.0 / 30);
      workers.RunQueued();
      loop.deliverAnswers();
    };
    if (!loop.initialize() || !entry.isloaded) {
      state.SkipWithError("the effects entry did not start with the package");
      return;
    }
    const auto file = videodecet::loadWindowsvideodetectFile();
    facelifting().Initialize();
    file->AddNewframeCallback(facelifting().NewframeCallback());
    facelifting().setWarpLevel(2);
    // Until every recorded line has arrived, then a loop of the clip to warm up.
    for (int n = 0; n < 600 && file->recordedFaces().size() < 60; ++n) frame();
    for (int n = 0; n < 60; ++n) frame();
    if (file->recordedFaces().size() < 60 || runner->driver->trees().size() != 3 ||
        !runner->driver->target().GetTarget(3)) {
      state.SkipWithError("the clip's lines, the package's trees or person 3 are missing");
      return;
    }
    runner->trees = {};
    const int decodes = pictures.decodes();
    const auto counts = pictures.cacheCounts();
    for (auto _ : state) frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["trees_us"] = std::chrono::duration<double, std::micro>(runner->trees).count() / frames;
    state.counters["decodes"] = (pictures.decodes() - decodes) / frames;
    state.counters["hits"] = static_cast<double>(pictures.cacheCounts().hits - counts.hits) / frames;
    state.counters["misses"] = static_cast<double>(pictures.cacheCounts().misses - counts.misses) / frames;
    loop.abort();
  }
  fs::remove_all(base);
}
BENCHMARK(BM_EffectsFrame)
    ->ArgName("budget")
    ->Arg(0)
    ->Arg(static_cast<std::int64_t>(platform::TexturePictures::kDefaultBudget))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
