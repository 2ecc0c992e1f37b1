// Moving the 106 keypoints of a face overlay, as the detectors do every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/ostrelutility/ostrelnode/pointnode.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace {

void BM_PointNodeUpdate(benchmark::State& bench) {
  const auto base = std::filesystem::temp_directory_path() / "qm_bench_pointnode";
  for (const char* d : {"docs", "comm/documents/material", "root"}) std::filesystem::create_directories(base / d);
  // The material must be on disk before CreateResource is called below; its "comm:" path leads
  // here because setRoots gets base / "comm" as its second folder.
  std::ofstream(base / "comm/documents/material/pointrender.material") << "material";
  platform::Engine engine;
  platform::ScriptState state(engine);
  platform::StateScope scope(state);
  engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"});

  PointNode node;
  if (!node.CreateResource(106, {0, 1, 0, 1}, "comm:documents/material/pointrender.material")) {
    bench.SkipWithError("point resource not created");
    return;
  }
  // One position for each of the 106 points the node was created with.
  std::vector<glm::vec2> points(106);
  float t = 0;
  for (auto _ : bench) {
    t += 0.001f;
    // All points share y = -t and spread over seven x values, and t grows each pass so that no
    // upload repeats the last one. In the first pass t is 0.001, so point 8 (8 % 7 = 1) goes to
    // (0.001, -0.001).
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {t * static_cast<float>(i % 7), -t};
    node.Update(points);
    benchmark::DoNotOptimize(node.render->uploadedVertices());
  }
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_PointNodeUpdate);

}  // namespace
