// One frame of 16 CPU particle emitters of about 2,000 live particles each, updated one after
// another on the script thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

namespace {

constexpr int kEmitters = 16;
constexpr double kFrame = 1.0 / 60.0;

// 2,000 particles a second living one second each: about 2,000 live once warmed up. A sphere, a
// speed with randomness, gravity, a size curve and a colour gradient, as an effect would have.
std::unique_ptr<ParticleNode> makeEmitter(std::uint32_t seed) {
  auto n = std::make_unique<ParticleNode>();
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

}  // namespace
