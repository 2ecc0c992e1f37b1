// Cost of one frame of the scriptable host over the number of pushes still waiting for their
// time: the scheduled pushes are kept by due time, so the waiting ones should cost nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/host/scriptable_host.h"

namespace {

void BM_AdvanceWithWaitingPushes(benchmark::State& st) {
  platform::Engine engine;
  platform::host::HostScenario scenario;
  for (int64_t i = 0; i < st.range(0); ++i) {
    platform::host::PushMessage push;
    push.uri = 38826;
    push.at = 1e6 + static_cast<double>(i);  // long after the frames measured
    push.message = std::string(1024, 'x');
    scenario.pushes.push_back(std::move(push));
  }
  platform::host::ScriptableHost host(engine, std::move(scenario));
  int frame = 0;
  for (auto _ : st) {
    ++frame;
    host.advance(frame, frame / 60.0);
  }
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_AdvanceWithWaitingPushes)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

}  // namespace
