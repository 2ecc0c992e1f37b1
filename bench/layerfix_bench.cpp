// The per-frame depth correction of every chick on screen: SetLayerFix on moving spine widgets.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/base/render/basespinenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

namespace {

void BM_SetLayerFix(benchmark::State& bench) {
  platform::Engine engine;
  platform::ScriptState state(engine);
  // The chicks are declared after the engine, state and scope, so they are destroyed first, while
  // all three still exist.
  platform::StateScope scope(state);
  std::vector<std::unique_ptr<BaseSpineNode>> chicks;
  for (int i = 0; i < bench.range(0); ++i) {
    chicks.push_back(std::make_unique<BaseSpineNode>());
    chicks.back()->SetLayer(302);
  }
  float y = 0;
  for (auto _ : bench) {
    // Each pass moves all chicks to a new height, so the fix is measured on changed positions:
    // 0.5, then 1.0, then 1.5.
    y += 0.5f;
    for (auto& chick : chicks) {
      chick->SetLocalPosition({0, y, 0});
      chick->SetLayerFix(chick->_pos);
    }
    // Reading the front chick needs at least one, which the arguments 10 and 100 give.
    benchmark::DoNotOptimize(chicks.front()->min.z);
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_SetLayerFix)->Arg(10)->Arg(100);

}  // namespace
