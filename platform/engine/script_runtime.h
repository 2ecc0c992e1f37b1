#pragma once
// The script runtime's controls that scripts use: a full garbage collection on request, the
// collector's pause and step multiplier, and the just-in-time compiler's switch and flush. Native
// code has nothing to collect or compile, so the runtime records the requests for the engine and
// the tests to read. A worker service's Clear asks for a collection from its worker thread, so the
// count is atomic; the rest is set on the script thread.
#include <atomic>
#include <optional>

namespace platform {

class ScriptRuntime {
 public:
  void FullGarbageCollection() { collections_.fetch_add(1, std::memory_order_relaxed); }
  int fullCollections() const { return collections_.load(std::memory_order_relaxed); }

  // Nothing until a script sets them: the runtime's own defaults then hold.
  void SetGarbageCollectorPause(int percent) { gc_pause_ = percent; }
  void SetGarbageCollectorStepMultiplier(int multiplier) { gc_step_multiplier_ = multiplier; }
  std::optional<int> garbageCollectorPause() const { return gc_pause_; }
  std::optional<int> garbageCollectorStepMultiplier() const { return gc_step_multiplier_; }

  void SetJitEnabled(bool on) { jit_enabled_ = on; }
  bool jitEnabled() const { return jit_enabled_; }
  void FlushJit() { ++flushes_; }
  int jitFlushes() const { return flushes_; }

  // The runtime's directory separator: a backslash on a Windows build, "/" here.
  char directorySeparator() const { return dir_separator_; }
  void setDirectorySeparator(char separator) { dir_separator_ = separator; }

 private:
  std::atomic<int> collections_{0};
  std::optional<int> gc_pause_;
  std::optional<int> gc_step_multiplier_;
  bool jit_enabled_ = true;
  int flushes_ = 0;
  char dir_separator_ = '/';
};

}  // namespace platform
