// One frame of 16 CPU particle emitters of about 2,000 live particles each, updated one after
// another on the script thread, and through the particle update service on 1, 2 and 4 worker
// threads (schedule, dispatch, wait for the reports). The service's own cost is the same frame with
// emitters whose update does nothing (GPU emitters): dispatch, pause, the agents' wake-up and the
// reports, without and with the scheduling of 16 emitters. Both also the old way (the last argument
// 1), in the same run: a Scheduled call per emitter as it is scheduled, each call waking a worker
// (WorkerServices::Options::wakePerCall). Last, reading a configuration whose size curve lists its
// points backwards, over the number of points: it should grow as n log n.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/callbackhandle.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/asyncparticlenode.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateagent.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/entry.h"
#include "tests/support/service_entry.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"

namespace {

constexpr int kEmitters = 16;
constexpr double kFrame = 1.0 / 60.0;

// 2,000 particles a second living one second each: about 2,000 live once warmed up. A sphere, a
// speed with randomness, gravity, a size curve and a colour gradient, as an effect would have.
template <class Node = ParticleNode>
std::unique_ptr<Node> makeEmitter(std::uint32_t seed) {
  auto n = std::make_unique<Node>();
  n->CreateEmitter("CPU");
  n->AddSphereShapeAffector({0, 0, 0}, 1.0f, false);
  n->SetBaseParam("LinearVelocity", 1.5);
  n->SetRandomParam("LinearVelocity", 0.5);
  n->SetGravity({0, -2, 0});
  n->AddCurve("Scale");
  n->AddCurvePoint("Scale", "Linear", 0, "Linear", 0, {0, 0.5f});
  n->AddCurvePoint("Scale", "Free", 0, "Free", 0, {1, 1.5f});
  n->AddColorGradient();
  n->AddColorPoint(0.0f, {1, 1, 0});
  n->AddColorPoint(1.0f, {1, 0, 0});
  auto& e = static_cast<platform::CpuParticleEmitter&>(*n->emitter);
  e.SetSpawnRate(2000.0f);
  e.SetLifeTime(1.0f);
  e.Seed(seed);
  for (int i = 0; i < 90; ++i) n->Update(kFrame);
  return n;
}

void BM_ParticleFrameSynchronous(benchmark::State& bench) {
  platform::Engine engine;
  platform::ScriptState state(engine);
  platform::StateScope scope(state);
  std::vector<std::unique_ptr<ParticleNode>> nodes;
  for (int i = 0; i < kEmitters; ++i) nodes.push_back(makeEmitter(static_cast<std::uint32_t>(i + 1)));

  for (auto _ : bench) {
    for (auto& n : nodes) n->Update(kFrame);
  }
  std::size_t live = 0;
  for (auto& n : nodes) live += static_cast<platform::CpuParticleEmitter&>(*n->emitter).liveCount();
  bench.counters["live"] = static_cast<double>(live);
}
BENCHMARK(BM_ParticleFrameSynchronous)->Unit(benchmark::kMicrosecond);

struct ServiceSetup {
  ServiceSetup(int workers, bool old) : state(engine), scope(state), old_(old) {
    engine.emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Threaded, workers, old});
    entry.emplace();
    loop.emplace(state, *entry);
    particleUpdateService().Initialize();
  }
  ~ServiceSetup() {
    loop.reset();
    entry.reset();
  }
  // The frame as the driver and the run loop make it: schedules, the dispatch, the frame's end
  // (the hand-over, then the wait for the reports).
  void frame(const std::vector<std::unique_ptr<AsyncParticleNode>>& nodes) {
    if (old_) return oldFrame(nodes);
    for (auto& n : nodes) n->AsyncUpdate(kFrame);
    particleUpdateService().AsyncUpdate();
    loop->settle();
  }
  // The service as it was: each schedule a Scheduled call on its agent at once, then AsyncUpdate
  // on every agent, the pause, and the wait.
  void oldFrame(const std::vector<std::unique_ptr<AsyncParticleNode>>& nodes) {
    ParticleUpdateService& service = particleUpdateService();
    for (auto& n : nodes) {
      const std::string id = std::to_string(n->emitter->id());
      auto it = service.scheduled.find(id);
      if (it == service.scheduled.end()) {
        it = service.scheduled.emplace(id, service.index).first;
        service.index = service.index % service.workercount + 1;
      }
      service.workers[static_cast<std::size_t>(it->second - 1)]->Call(
          "Scheduled", {std::make_shared<ScheduledEmitter>(ScheduledEmitter{n->emitter}), kFrame});
    }
    service.donecount = 0;
    for (auto& w : service.workers) w->Call("AsyncUpdate");
    service.scheduled.clear();
    service.resumer = &engine.get<platform::WorkerServices>().GetCurrentContext();
    service.resumer->Pause();
    loop->settle();
  }
  platform::Engine engine;
  platform::ScriptState state;
  platform::StateScope scope;
  std::optional<testsupport::ServiceEntry> entry;
  std::optional<platform::RunLoop> loop;

 private:
  bool old_;
};

void BM_ParticleFrameService(benchmark::State& bench) {
  ServiceSetup s(static_cast<int>(bench.range(0)), bench.range(1) != 0);
  std::vector<std::unique_ptr<AsyncParticleNode>> nodes;
  for (int i = 0; i < kEmitters; ++i) nodes.push_back(makeEmitter<AsyncParticleNode>(static_cast<std::uint32_t>(i + 1)));
  for (auto _ : bench) s.frame(nodes);
  std::size_t live = 0;
  for (auto& n : nodes) live += static_cast<platform::CpuParticleEmitter&>(*n->emitter).liveCount();
  bench.counters["live"] = static_cast<double>(live);
}
BENCHMARK(BM_ParticleFrameService)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"workers", "old"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ParticleServiceOwnCost(benchmark::State& bench) {
  ServiceSetup s(static_cast<int>(bench.range(0)), bench.range(2) != 0);
  std::vector<std::unique_ptr<AsyncParticleNode>> nodes;
  for (int i = 0; i < bench.range(1); ++i) {
    nodes.push_back(std::make_unique<AsyncParticleNode>());
    nodes.back()->CreateEmitter("GPU");
  }
  for (auto _ : bench) s.frame(nodes);
}
// (workers, emitters, old): 0 emitters is the dispatch, the pause and the reports alone; 16 adds
// the scheduling of a frame's emitters.
BENCHMARK(BM_ParticleServiceOwnCost)
    ->ArgsProduct({{1, 2, 4}, {0, kEmitters}, {0, 1}})
    ->ArgNames({"workers", "emitters", "old"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ParticleConfigurationBackwardsCurve(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("qm_bench_curve_" + std::to_string(::getpid()));
  for (const char* d : {"docs", "comm", "root"}) std::filesystem::create_directories(dir / d);
  std::string points;
  for (int i = 0; i < n; ++i)
    points.append(i ? ",{\"Point\": [" : "{\"Point\": [").append(std::to_string(1.0 - static_cast<double>(i) / n)).append(", 1]}");
  std::ofstream(dir / "docs" / "curve.json")
      << R"({"Type": "CPU", "Data": {"Pass": [{"TextureIndex": [], "Parameters": [{"Name": "Scale", "Data": [)"
      << R"({"Type": "Curve", "Value": [)" << points << R"(]}]}], "VertexShaderParts": [], "FragmentShaderParts": []}]}})";
  {
    platform::Engine engine;
    platform::ScriptState state(engine);
    platform::StateScope scope(state);
    engine.get<platform::FileSystem>().setRoots({dir / "docs", dir / "comm", dir / "root"});
    for (auto _ : bench) {
      ParticleNode node;
      benchmark::DoNotOptimize(node.CreateResource("docs:curve.json"));
    }
  }
  std::filesystem::remove_all(dir);
  bench.SetComplexityN(n);
}
BENCHMARK(BM_ParticleConfigurationBackwardsCurve)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
