#pragma once
// Frame-update and touch callbacks that entries register with the engine, each by the entry's
// handle and the name of the entry's operation.
#include <string>
#include <vector>

#include "platform/engine/entry.h"

namespace platform {

struct FrameCallback {
  EntryHandle agent;
  std::string name;
  // The engine's frame waits for a synchronous callback before it renders.
  bool synchronous;
};

struct TouchCallback {
  EntryHandle agent;
  std::string name;
};

class EngineCallbacks {
 public:
  // A second registration of the same handle and name replaces the first (its kind may change).
  // A zero handle or an empty name: std::invalid_argument "callback needs an entry handle and a name".
  void RegisterUpdateCallback(EntryHandle agent, const std::string& name, bool synchronous);
  // False when no such registration exists.
  bool UnregisterUpdateCallback(EntryHandle agent, const std::string& name);
  void RegisterTouchCallback(EntryHandle agent, const std::string& name);
  bool UnregisterTouchCallback(EntryHandle agent, const std::string& name);

  // In registration order.
  const std::vector<FrameCallback>& frameCallbacks() const { return frame_; }
  const std::vector<TouchCallback>& touchCallbacks() const { return touch_; }
  const FrameCallback* findFrameCallback(EntryHandle agent, const std::string& name) const;
  const TouchCallback* findTouchCallback(EntryHandle agent, const std::string& name) const;

 private:
  std::vector<FrameCallback> frame_;
  std::vector<TouchCallback> touch_;
};

}  // namespace platform
