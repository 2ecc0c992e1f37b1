#pragma once
// Fresh folders, the worker services in a chosen mode, an entry that offers the service callback
// registry (driven by a run loop) and the texture loader initialised: what the worlds of image
// sequences and detectors stand on.
#include "common/ostrelutility/asynctexture/textureloader.h"
#include "platform/engine/runloop.h"
#include "platform/engine/worker_services.h"
#include "tests/support/folder_world.h"
#include "tests/support/service_entry.h"

namespace testsupport {

class ServiceWorld {
 public:
  explicit ServiceWorld(platform::WorkerServices::Mode mode, int workers)
      : ws(world.engine().emplace<platform::WorkerServices>(platform::WorkerServices::Options{mode, workers})),
        loop(world.state(), entry) {
    loop.initialize();
    textureloader().Initialize();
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
};

}  // namespace testsupport
