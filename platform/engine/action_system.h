#pragma once
// The action system's timing accuracy, as scripts set it.
#include <cmath>
#include <optional>
#include <stdexcept>

namespace platform {

class ActionSystem {
 public:
  // Seconds; an accuracy that is not above 0 throws std::invalid_argument "timing accuracy must be above 0".
  void SetTimingAccuracy(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) throw std::invalid_argument("timing accuracy must be above 0");
    accuracy_ = seconds;
  }
  std::optional<double> timingAccuracy() const { return accuracy_; }

 private:
  std::optional<double> accuracy_;
};

}  // namespace platform
