#pragma once
// Worlds for the detection harnesses, free of the test framework. The fuzzer runs millions of
// inputs, and making a world (the engine, its state, the render queue's 32 cameras) costs more than
// what an input drives, so the folders are made once per process and a world serves a run of inputs
// (`reused`), each input making its own detector, host part and services in it. The scene nodes
// that every detector's Initialize makes stay in the scene (nodes are never destroyed), so a world
// is dropped for a fresh one after a fixed number of inputs: memory stays bounded and an input
// never meets more than that many earlier ones.
//
// "comm:" holds the detectors' materials and the recorded sample clip under "comm:documents/noise/"
// (its recordings, and its images made small); each input writes its own recorded file there.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/file_system.h"
#include "platform/engine/png_image.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"
#include "tests/support/service_entry.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace fuzzsupport {

// The process's folders: docs/, comm/ (materials, the clip) and root/, removed at exit.
class DetectionFolders {
 public:
  static const DetectionFolders& get() {
    static const DetectionFolders folders;
    return folders;
  }
  std::filesystem::path base;

 private:
  DetectionFolders() {
    base = std::filesystem::temp_directory_path() / ("qm_fuzz_detection_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    for (const char* d : {"docs", "comm/documents/material", "root"}) std::filesystem::create_directories(base / d);
    for (const char* m : {"imageblit", "pointrender", "sprite_pixel"})
      std::ofstream(base / "comm/documents/material" / (std::string(m) + ".material")) << "material";
    // The clip's recordings as they are, and for each of its images one of 8 x 8 pixels under the
    // same name: the records map at the recorded size whatever the images' size, and decoding the
    // real pictures would be most of an input's cost while no input reaches them.
    const std::filesystem::path clip = testsupport::sourcePath("assets/comm/documents/noise");
    const std::filesystem::path copy = base / "comm/documents/noise";
    std::filesystem::create_directories(copy);
    platform::RgbaImage small{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128)};
    for (const auto& e : std::filesystem::directory_iterator(clip)) {
      if (e.path().extension() == ".png")
        platform::writePng(copy / e.path().filename(), small);
      else
        std::filesystem::copy(e.path(), copy / e.path().filename());
    }
  }
  // Removed by the destructor, not an atexit function: one registered while this object is still
  // being made would run after it is gone.
  ~DetectionFolders() {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
};

// A fresh engine and state over the process's folders, with a 720 x 1280 view and the render queue
// initialised over a main camera: what every platform detector needs before its Initialize.
class DetectionWorld {
 public:
  DetectionWorld() {
    const std::filesystem::path& base = DetectionFolders::get().base;
    world.engine().get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"}, &world.log());
    world.engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
  }
  // The render queue after the camera is made (it keeps a reference to it).
  void initializeQueue() { renderqueue().Initialize(main); }
  platform::LogSink& log() { return world.log(); }

  testsupport::World world;
  CameraNode main;
};

// The world of the current run of inputs: made on first use and again after `uses` inputs.
template <class World>
World& reused(int uses) {
  static std::unique_ptr<World> world;
  static int served = 0;
  if (!world || served >= uses) {
    world.reset();
    world = std::make_unique<World>();
    served = 0;
  }
  ++served;
  return *world;
}

// For the span of one input: what the input left in the world goes with it at the end (the scene
// nodes made meanwhile, the log), so an input frees what it made and the fuzzer's leak check
// (more allocations than frees) stays meaningful. Drop the input's detector before this.
class InputScope {
 public:
  explicit InputScope(platform::LogSink& log) : log_(log) {
    const auto nodes = scene().nodes();
    lastNode_ = nodes.empty() ? 0 : nodes.back()->id();
  }
  ~InputScope() {
    for (platform::SceneNode* node : scene().nodes())
      if (node->id() > lastNode_) scene().destroyNode(*node);
    log_.clear();
  }
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

 private:
  static platform::Scene& scene() { return platform::currentEngine().get<platform::Scene>(); }
  platform::LogSink& log_;
  platform::SceneNode::Id lastNode_ = 0;
};

// The file detector's world: deterministic worker services, an entry with the service callback
// registry driven by a run loop, the texture loader and the render queue.
class FileDetectionWorld {
 public:
  FileDetectionWorld()
      : ws(base.world.engine().emplace<platform::WorkerServices>(
            platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 1})),
        loop(base.world.state(), entry) {
    loop.initialize();
    textureloader().Initialize();
    base.initializeQueue();
  }
  // Writes the recorded file `name` beside the clip's images; its path relative to the clip folder.
  static std::string writeRecording(const std::string& name, const std::string& text) {
    std::ofstream(DetectionFolders::get().base / "comm/documents/noise" / name, std::ios::binary) << text;
    return name;
  }
  platform::LogSink& log() { return base.log(); }
  // Runs every queued call, then hands the answers to the entry.
  void serve() {
    ws.RunQueued();
    loop.deliverAnswers();
  }
  // Until no call is queued and no answer waits: nothing of one input reaches the next.
  void drain() {
    for (int i = 0; i < 100 && (ws.RunQueued() > 0 || loop.deliverAnswers() > 0); ++i) {
    }
  }

  DetectionWorld base;
  platform::WorkerServices& ws;
  testsupport::ServiceEntry entry;
  platform::RunLoop loop;
};

}  // namespace fuzzsupport
