#pragma once
// The script thread's side of texture loading: owns the texture-load service and forwards each
// frame request to it. One per script state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

class TextureLoader {
 public:
  // Makes the texture-load service; must run before the first sequence loads a frame. Again
  // does nothing.
  void Initialize();
  // Forwards one request. A path that the same sequence (agent and index) asked for last is
  // skipped and answers nothing: a one-frame sequence asks for its file once.
  void CreateTexture(platform::ServiceAgent agent, std::int64_t index, int frame, int channel, const std::string& path,
                     std::optional<bool> premul = std::nullopt, std::optional<bool> keep = std::nullopt);
  // Wait for every request forwarded so far to have run; true from the service (false without one).
  bool Wait();
  // A full garbage collection of the service's state; true from the service (false without one).
  bool Clear();

  std::shared_ptr<platform::Service> service;
  // The last request forwarded: its path and who asked.
  std::string path;
  platform::ServiceAgent lastagent;
  std::int64_t lastindex = 0;

 private:
  bool warned_ = false;
};

// The loader of the current script state.
TextureLoader& textureloader();
