#pragma once
// The desktop file detector's world: fresh folders with the default materials and a copy of the
// recorded sample clip under "comm:documents/noise/", the worker services in a chosen mode, an
// entry with the service callback registry driven by a run loop, the texture loader, a 720 x 1280
// view and the render queue.
#include <filesystem>
#include <string>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "tests/support/service_world.h"
#include "tests/support/source_tree.h"

namespace testsupport {

class FileDetectorWorld : public ServiceWorld {
 public:
  explicit FileDetectorWorld(platform::WorkerServices::Mode mode = platform::WorkerServices::Mode::Deterministic,
                             int workers = 2)
      : ServiceWorld(mode, workers) {
    for (const char* m : {"imageblit", "pointrender", "sprite_pixel"})
      world.write(std::string("comm/documents/material/") + m + ".material", "material");
    std::filesystem::copy(sourcePath("assets/comm/documents/noise"), world.base() / "comm/documents/noise",
                          std::filesystem::copy_options::recursive);
    world.engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
    renderqueue().Initialize(main);
  }
  CameraNode main;
};

}  // namespace testsupport
