#include "platform/engine/engine.h"

#include "platform/engine/worker_services.h"

namespace platform {

Engine::~Engine() {
  // Workers use the engine's services (file system, log): none may run while those go.
  if (auto* workers = find<WorkerServices>()) workers->shutdown();
  clearServices();
}

}  // namespace platform
