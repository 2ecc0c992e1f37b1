#pragma once
// The desktop file detector's world: fresh folders with the default materials and a copy of the
// recorded sample clip under "comm:documents/noise/", the worker services in a chosen mode, an
// entry with the service callback registry driven by a run loop, the texture loader, a 720 x 1280
// view and the render queue.
#include <filesystem>
#include <string>

#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/runloop.h"
#include "platform/engine/worker_services.h"
#include "tests/support/folder_world.h"
#include "tests/support/service_entry.h"
#include "tests/support/source_tree.h"

namespace testsupport {

class FileDetectorWorld {
 public:
  explicit FileDetectorWorld(platform::WorkerServices::Mode mode = platform::WorkerServices::Mode::Deterministic,
                             int workers = 2)
      : ws(world.engine().emplace<platform::WorkerServices>(platform::WorkerServices::Options{mode, workers})),
        loop(world.state(), entry) {
    for (const char* m : {"imageblit", "pointrender", "sprite_pixel"})
      world.write(std::string("comm/documents/material/") + m + ".material", "material");
    std::filesystem::copy(sourcePath("assets/comm/documents/noise"), world.base() / "comm/documents/noise",
                          std::filesystem::copy_options::recursive);
    loop.initialize();
    textureloader().Initialize();
    world.engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
    renderqueue().Initialize(main);
  }
  // Deterministic mode: runs every queued call, then hands the answers to the entry.
  void serve() {
    ws.RunQueued();
    loop.deliverAnswers();
  }

  FolderWorld world;
  platform::WorkerServices& ws;
  ServiceEntry entry;
  platform::RunLoop loop;
  CameraNode main;
};

}  // namespace testsupport
