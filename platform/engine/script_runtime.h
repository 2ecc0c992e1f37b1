#pragma once
// The script runtime's controls that scripts use: a full garbage collection on request and the
// just-in-time compiler's switch and flush. Native code has nothing to collect or compile, so the
// runtime records the requests for the engine and the tests to read.
namespace platform {

class ScriptRuntime {
 public:
  void FullGarbageCollection() { ++collections_; }
  int fullCollections() const { return collections_; }

  void SetJitEnabled(bool on) { jit_enabled_ = on; }
  bool jitEnabled() const { return jit_enabled_; }
  void FlushJit() { ++flushes_; }
  int jitFlushes() const { return flushes_; }

  // The runtime's directory separator: a backslash on a Windows build, "/" here.
  char directorySeparator() const { return dir_separator_; }
  void setDirectorySeparator(char separator) { dir_separator_ = separator; }

 private:
  int collections_ = 0;
  bool jit_enabled_ = true;
  int flushes_ = 0;
  char dir_separator_ = '/';
};

}  // namespace platform
