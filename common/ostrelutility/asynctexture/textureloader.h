#pragma once
// The script thread's side of texture loading: owns the texture-load services and forwards each
// frame request to one of them. A service runs its calls one after another, so there is one per
// worker thread and requests go round them: frames decode side by side (and may answer out of
// order, which the sequences allow for). One loader per script state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

class TextureLoader {
 public:
  // Makes the texture-load services (one per worker thread); must run before the first sequence
  // loads a frame. Again does nothing.
  void Initialize();
  // Forwards one request; every request is answered. None is skipped as a repeat: a skipped one
  // would leave its sequence waiting for good (an opacity pattern equal to the colour pattern, or
  // frames that all name one file, ask for one path twice in a row). The sequences themselves
  // avoid asking twice for one frame (a one-frame sequence asks for its file once).
  void CreateTexture(platform::ServiceAgent agent, std::int64_t index, int frame, int channel, const std::string& path,
                     std::optional<bool> premul = std::nullopt, std::optional<bool> keep = std::nullopt);
  // Waits until every request forwarded so far has run; true when every service answered true
  // (false without services).
  bool Wait();
  // A full garbage collection of each service's state; true when every service answered true.
  bool Clear();

  // The first texture-load service, and all of them.
  std::shared_ptr<platform::Service> service;
  std::vector<std::shared_ptr<platform::Service>> services;
  // The path of the last request forwarded.
  std::string path;

 private:
  bool invokeAll(const char* operation);

  std::size_t next_ = 0;
  bool warned_ = false;
};

// The loader of the current script state.
TextureLoader& textureloader();
