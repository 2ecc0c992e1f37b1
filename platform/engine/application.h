#pragma once
// The application: scripts ask it to stop; the run loop ends after the call that asked.

namespace platform {

class Application {
 public:
  // The run loop ends after the call that asked.
  void Stop() { stop_requested_ = true; }
  bool stopRequested() const { return stop_requested_; }

 private:
  bool stop_requested_ = false;
};

}  // namespace platform
