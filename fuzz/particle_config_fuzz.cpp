// A particle configuration, loaded the way an effect's particle scope loads it (the target scope's
// LoadParticles: an AsyncParticleNode per path through the JSON file cache, its emitter, affectors,
// modifier, textures and pass materials), placed and pre-warmed as the scope does, then frames of
// what the particle actions do (show, hide, reset, offset, multipliers, updates scheduled on the
// particle update service) with the driver's one dispatch a frame, on deterministic workers.
// Input: the configuration, then optionally, after a line "----", control bytes, and after further
// "----" lines files beside the configuration, each its name, a line break and its bytes. The folder
// already holds the repository's particle pictures ("spark.png", also as "a.png" and "b.png").
// Without control bytes: two workers, the configuration loaded once, three pre-warm steps, then ten
// frames of 1/30 s.
// Checks: a configuration that is not JSON, or whose "Type" is neither "CPU" nor "GPU", loads
// nothing; a loaded node hands one material per pass; the dispatch never leaves the script context
// paused; a CPU emitter holds no more particles than its rate can have spawned in the time given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/ostrelutility/behavior/target.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/model_config_folder.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/runloop.h"
#include "platform/engine/worker_services.h"
#include "tests/support/service_entry.h"
#include "tests/support/world.h"

namespace {

constexpr const char* kFolder = "docs:p";
constexpr const char* kConfig = "docs:p/fx.json";
// The particle scope's pre-warm step.
constexpr double kPrewarm = 0.033;

fuzzsupport::ConfigFolder& folder() {
  static fuzzsupport::ConfigFolder* made = [] {
    auto* f = new fuzzsupport::ConfigFolder("particle_config");
    for (const char* name : {"spark.png", "a.png", "b.png"})
      f->copy("assets/docs/brisvel/sample/particle/spark.png", std::string(kFolder) + "/" + name);
    std::atexit([] { delete made; });
    return f;
  }();
  return *made;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}


const char* const kParamNames[] = {"Alpha", "Scale", "LinearVelocity", "Color", "Loop", "", "Nothing"};

// What the frames gave the emitters, for the bound on what they can hold.
struct Given {
  double time = 0.0;  // seconds of every accepted update, pre-warm included
  int updates = 0;
  int resets = 0;
};

void accept(Given& g, double s) {
  if (std::isfinite(s) && s > 0.0) {
    g.time += s;
    ++g.updates;
  }
}

class Run {
 public:
  Run(int workers, bool twice) {
    world_.engine().emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, std::max(workers, 1)});
    folder().mount(world_);
    loop_.emplace(world_.state(), entry_);
    if (workers > 0) particleUpdateService().Initialize();
    std::vector<std::string> paths{kConfig};
    if (twice) paths.push_back(kConfig);
    list_ = scope_.LoadParticles(paths, {slv::Id(1), slv::Id(2)});
  }
  ~Run() { scope_.Release(); }

  const ostrelbehavior::ParticleList& list() const { return *list_; }

  void prewarm(int steps, const glm::vec3& at) {
    for (const auto& p : *list_) {
      p->SetLocalPosition(at);
      for (int i = 0; i < steps; ++i) p->Update(kPrewarm);
    }
    for (int i = 0; i < steps; ++i) accept(given_, kPrewarm);
  }

  // The particle update action, then the driver's dispatch of the frame.
  void frame(double s) {
    for (const auto& p : *list_) p->AsyncUpdate(s);
    accept(given_, s);
    particleUpdateService().AsyncUpdate();
    world_.engine().get<platform::WorkerServices>().RunQueued();
    loop_->deliverAnswers();
    if (world_.engine().get<platform::WorkerServices>().GetCurrentContext().isPaused())
      fail("the particle dispatch left the script context paused");
  }

  void frames(fuzzsupport::Input& in) {
    const int count = static_cast<int>(in.integer(0, 60));
    for (int i = 0; i < count && !in.empty(); ++i) {
      switch (in.byte() % 12) {
        case 0: for (const auto& p : *list_) p->SetShow(in.flag()); break;
        case 1:
          for (const auto& p : *list_) p->Reset();
          ++given_.resets;
          break;
        case 2: {
          const glm::vec3 v(static_cast<float>(in.real()), static_cast<float>(in.real()), static_cast<float>(in.real()));
          for (const auto& p : *list_) in.flag() ? p->SetGlobalOffset(v) : p->SetGlobalScale(v);
          break;
        }
        case 3: {
          const char* name = kParamNames[in.integer(0, std::size(kParamNames) - 1)];
          const double value = in.flag() ? 1.0 : in.real();
          for (const auto& p : *list_) p->SetParamMultipiler(name, value);
          break;
        }
        case 4: for (const auto& p : *list_) p->ResetParamMultipiler(); break;
        case 5: for (const auto& p : *list_) in.flag() ? p->Stop() : p->Start(); break;
        default: frame(fuzzsupport::frameSpan(in)); break;
      }
    }
  }

  void check() const {
    for (const auto& p : *list_) {
      std::size_t materials = 0;
      for (const auto& d : p->render->lastDescriptors())
        if (std::holds_alternative<platform::MaterialTextDescriptor>(d)) ++materials;
      if (materials != p->passes.size()) fail("a loaded particle node handed a material count unlike its passes");
      const auto* cpu = dynamic_cast<const platform::CpuParticleEmitter*>(p->emitter.get());
      if (!cpu) continue;
      // Continuous: rate a second; a one-shot burst of the rate after each start or reset; a looping
      // one-shot a burst per life. Anything beyond that was not asked for by the time given.
      const double rate = std::max(0.0, static_cast<double>(cpu->spawnRate()));
      const double life = cpu->lifeTime();
      const double bursts = 1.0 + given_.resets + (life > 0 ? given_.time / life + given_.updates : given_.updates);
      const double bound = rate * (given_.time + 1.0) + std::round(rate) * bursts + 1.0;
      if (static_cast<double>(cpu->liveCount()) > std::min(bound, static_cast<double>(cpu->maxParticles())))
        fail("a CPU emitter holds more particles than its rate and the time given can have made");
    }
  }

 private:
  testsupport::World world_;
  testsupport::ServiceEntry entry_;
  std::optional<platform::RunLoop> loop_;
  ostrelbehavior::EffectTargetScope scope_{1};
  const ostrelbehavior::ParticleList* list_ = nullptr;
  Given given_;
};

bool buildsAnEmitter(const std::string& config) {
  const std::optional<nlohmann::json> j = platform::jsonreader::read(config);
  if (!j || !j->is_object()) return false;
  auto t = j->find("Type");
  return t != j->end() && t->is_string() && (*t == "CPU" || *t == "GPU");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = fuzzsupport::splitParts(text, "----", 8);
  fuzzsupport::ConfigFolder& files = folder();
  files.writeInput(kFolder, "fx.json", parts[0]);
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::size_t nl = parts[i].find('\n');
    if (nl != std::string::npos) files.writeInput(kFolder, parts[i].substr(0, nl), std::string_view(parts[i]).substr(nl + 1));
  }

  {
    std::optional<fuzzsupport::Input> in;
    if (parts.size() > 1) in.emplace(parts[1]);
    const int workers = in ? static_cast<int>(in->integer(0, 4)) : 2;
    const bool twice = in && in->flag();
    Run run(workers, twice);
    if (!buildsAnEmitter(parts[0]) && !run.list().empty()) fail("a configuration that builds no emitter loaded a node");
    if (in) {
      const int steps = static_cast<int>(in->integer(0, 30));
      run.prewarm(steps, glm::vec3(static_cast<float>(in->integer(-5, 5)), 0.0f, 0.0f));
      run.frames(*in);
    } else {
      run.prewarm(3, glm::vec3(0.0f));
      for (int i = 0; i < 10; ++i) run.frame(1.0 / 30);
    }
    run.check();
  }
  files.clearInput();
  return 0;
}
