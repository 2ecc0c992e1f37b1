#pragma once
// The engine's calendar clock, read in whole seconds since the epoch: the system's clock until it is
// set, then the set reading, so runs and tests can hold the calendar still or move it on.
#include <optional>

namespace platform {

class CalendarClock {
 public:
  long long seconds() const;
  // Holds the clock at this reading (whole seconds since the epoch).
  void set(long long seconds) { set_ = seconds; }

 private:
  std::optional<long long> set_;
};

}  // namespace platform
