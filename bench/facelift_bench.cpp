// One new-frame face lift of three faces on each route: the post-effect route hands the face-warp
// script its points; the quad route hands its material the points and warps the records in place
// (the records are put back before each frame, so every frame warps the same faces).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "common/facelifting.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/posteffect/facelift/facelift.h"
#include "common/ostrelutility/posteffect/posteffectscripts.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"
#include "tests/support/face_points.h"
#include "tests/support/scripted_detector.h"

namespace fs = std::filesystem;

namespace {

// An engine over a temporary folder holding the two materials the routes name.
struct Bench {
  fs::path base;
  platform::Engine engine{platform::PlatformSwitches::desktop()};
  std::unique_ptr<platform::ScriptState> state;
  std::unique_ptr<platform::StateScope> scope;
  CameraNode* camera = nullptr;
  // Held by pointer so that it can be made after the scope is in place and freed before the scope
  // goes.
  std::unique_ptr<CameraNode> main;
  std::shared_ptr<testsupport::ScriptedDetector> detector;

  Bench() {
    base = fs::temp_directory_path() / ("qm_facelift_bench_" + std::to_string(::getpid()));
    for (const char* d : {"docs", "comm/documents/material", "root"}) fs::create_directories(base / d);
    for (const char* m : {"biggereyes.material", "imageblit.material"})
      std::ofstream(base / "comm/documents/material" / m) << "material";
    engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"}, &engine.log());
    engine.get<platform::Display>().setResolution(720, 1280);
    state = std::make_unique<platform::ScriptState>(engine);
    scope = std::make_unique<platform::StateScope>(*state);
    main = std::make_unique<CameraNode>();
    main->CreatePerspectiveProjection(0.01, 10);
    main->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main->Recalculate();
    main->SetSequence(100);
    // Installed once the state is current; the benchmarks then drive this detector directly.
    detector = testsupport::ScriptedDetector::install();
    detector->video = platform::Texture::create();
  }
  ~Bench() {
    // The camera goes first, while its script state is still current, then the scope, which refers
    // to the state, then the state itself.
    main.reset();
    scope.reset();
    state.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

// The same face list serves for all frames, since this route hands the points on and does not warp
// the records.
void BM_FaceLiftPostRoute(benchmark::State& bench) {
  Bench b;
  registerPostEffectScripts();
  facelift().Initialize(*b.main);
  // The lift hangs on this callback: the timed loop calls nothing but the detector's Update.
  b.detector->AddNewframeCallback(facelift().NewframeCallback());
  facelift().setWarpLevel(2);
  b.detector->faces = testsupport::makeFaces(3);
  for (auto _ : bench) b.detector->Update(1.0 / 60);
  // Reads the parameters the lift has set, so that the work has a visible result.
  benchmark::DoNotOptimize(facelift().post->post->GetRenderObject(FaceLift::kBiggerEyes)->parameters());
}
BENCHMARK(BM_FaceLiftPostRoute)->Unit(benchmark::kMicrosecond);

// Uses the same three faces, warp level and time step as the other route, so the two figures can
// be compared.
void BM_FaceLiftQuadRoute(benchmark::State& bench) {
  Bench b;
  renderqueue().Initialize(*b.main);
  facelifting().Initialize();
  b.detector->AddNewframeCallback(facelifting().NewframeCallback());
  facelifting().setWarpLevel(2);
  // The unwarped originals. The detector gets a list of its own, and the loop copies the contents,
  // not the pointer; sharing one list would warp already warped points further on each frame. The
  // copy is inside the timed loop, so the figure includes it.
  const auto faces = testsupport::makeFaces(3);
  b.detector->faces = std::make_shared<videodecet::FaceList>();
  for (auto _ : bench) {
    *b.detector->faces = *faces;
    b.detector->Update(1.0 / 60);
  }
  benchmark::DoNotOptimize((*b.detector->faces)[0].Keypoint.data());
}
BENCHMARK(BM_FaceLiftQuadRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
