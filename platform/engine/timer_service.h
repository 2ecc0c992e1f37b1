#pragma once
// The engine's timer service: the time value in seconds (the run loop's clock), pause and resume,
// and interval callbacks registered by entry handle and operation name. The run loop moves the time
// on and calls the entries whose timers came due.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/entry.h"

namespace platform {

struct TimerRegistration {
  EntryHandle agent;
  std::string name;
  double interval;  // seconds
  double next_due;  // time value of the next firing
};

struct TimerFiring {
  EntryHandle agent;
  std::string name;
  double due;
};

class TimerService {
 public:
  // Seconds, a real number.
  double GetTimeValue() const { return now_; }
  // The clock only moves forward: an earlier time throws std::logic_error "time cannot go back".
  void setTime(double seconds);

  // While paused no timer fires; firings that fall due meanwhile are dropped, and each timer goes
  // on at its next interval after the resume. The time value keeps running.
  void Pause();
  void Resume();
  bool isPaused() const { return paused_; }
  int pauseCount() const { return pause_count_; }
  int resumeCount() const { return resume_count_; }

  // Fires first one interval after registration, then every interval. A second registration of
  // the same handle and name replaces the first. A zero handle, an empty name or an interval that is
  // not above 0: std::invalid_argument "timer needs an entry handle, a name and an interval above 0".
  void RegisterTimerCallback(EntryHandle agent, const std::string& name, double interval);
  // False when no such registration exists.
  bool UnregisterTimerCallback(EntryHandle agent, const std::string& name);
  bool isRegistered(EntryHandle agent, const std::string& name) const;
  const std::vector<TimerRegistration>& registrations() const { return timers_; }

  // Every firing due by the current time value, in time order (registration order among equal
  // times), once per interval passed but at most kMaxFiringsPerFrame times per timer: after a
  // longer stall the rest is dropped, as while paused, and the timer goes on at its next interval
  // after the current time. So a frame's firings stay bounded however long it lasted. Moves each
  // timer's schedule on. Nothing while paused.
  static constexpr int kMaxFiringsPerFrame = 4;
  std::vector<TimerFiring> takeDue();

 private:
  double now_ = 0.0;
  bool paused_ = false;
  int pause_count_ = 0;
  int resume_count_ = 0;
  std::vector<TimerRegistration> timers_;
};

}  // namespace platform
