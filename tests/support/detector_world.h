#pragma once
// A resource world with the default materials, a 720 x 1280 view and the render queue initialised
// over a main camera: what every platform detector needs before its Initialize.
#include <memory>
#include <vector>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "tests/support/resources.h"

namespace testsupport {

class DetectorWorld : public ResourceWorld {
 public:
  DetectorWorld() {
    writeDefaultMaterials();
    engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
    renderqueue().Initialize(main);
  }
  int count(platform::LogLevel level) {
    int n = 0;
    for (const auto& l : log().lines())
      if (l.level == level) ++n;
    return n;
  }

  CameraNode main;
};

// A new-frame function that counts its runs; the holder keeps it alive.
struct FrameCounter {
  int runs = 0;
  std::shared_ptr<std::function<void()>> func = std::make_shared<std::function<void()>>([this] { ++runs; });
};

}  // namespace testsupport
