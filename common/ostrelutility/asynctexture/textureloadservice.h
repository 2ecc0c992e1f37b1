#pragma once
// The texture-load service module: runs on a worker thread, makes each texture from its file and
// answers (frame, channel, texture) through the agent it was given.
#include "platform/engine/worker_services.h"

class textureloadservice : public platform::ServiceModule {
 public:
  static constexpr const char* kPath = "ostrelutility.asynctexture.textureloadservice";

  // Registers the module with the engine's worker services under kPath.
  static void Register();

  textureloadservice();
};
