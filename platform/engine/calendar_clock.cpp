/*
 * Reads the system time afresh on each call unless a held reading, even 0, replaces it.
 */
#include "platform/engine/calendar_clock.h"

#include <ctime>

namespace platform {

long long CalendarClock::seconds() const {
  if (set_) return *set_;
  return static_cast<long long>(std::time(nullptr));
}

}  // namespace platform
