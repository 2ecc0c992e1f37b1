#pragma once
// The stand-in engine: one per process run (or per test). Its services (log, timer, file system,
// callbacks, scene, materials ...) are kept in its registry, each defined in its own module.
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/service_registry.h"

namespace platform {

// Set by the engine before any script runs; no script assigns them. The Linux build is the desktop
// build unless a run or a test picks another platform.
struct PlatformSwitches {
  bool PLATFORM_WINDOWS = true;
  bool PLATFORM_ANDROID = false;
  bool PLATFORM_IOS = false;

  static PlatformSwitches desktop() { return {}; }
  static PlatformSwitches android() { return {false, true, false}; }
  static PlatformSwitches ios() { return {false, false, true}; }
  static PlatformSwitches none() { return {false, false, false}; }
};

class Engine : public ServiceRegistry {
 public:
  explicit Engine(PlatformSwitches switches = PlatformSwitches::desktop()) : switches_(switches) {}
  // Joins the worker threads before any service goes.
  ~Engine() override;

  LogSink& log() { return log_; }
  const PlatformSwitches& switches() const { return switches_; }

 private:
  PlatformSwitches switches_;
  LogSink log_;
};

}  // namespace platform
