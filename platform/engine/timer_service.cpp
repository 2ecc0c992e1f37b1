#include "platform/engine/timer_service.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

// The first time on the timer's beat (due + k * interval) after `now`. Computed, not stepped to, so
// that the cost does not grow with the time skipped; where `now` is so large that a step of the
// interval is lost in rounding, the next representable time after it.
double nextBeatAfter(double due, double interval, double now) {
  const double next = due + (std::floor((now - due) / interval) + 1.0) * interval;
  return next > now && std::isfinite(next) ? next : std::nextafter(now, INFINITY);
}

}  // namespace

void TimerService::setTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < now_) throw std::logic_error("time cannot go back");
  now_ = seconds;
}

void TimerService::Pause() {
  ++pause_count_;
  paused_ = true;
}

void TimerService::Resume() {
  ++resume_count_;
  if (!paused_) return;
  paused_ = false;
  // Skip what fell due while paused; stay on the timer's own beat.
  for (auto& t : timers_)
    if (t.next_due <= now_) t.next_due = nextBeatAfter(t.next_due, t.interval, now_);
}

void TimerService::RegisterTimerCallback(EntryHandle agent, const std::string& name, double interval) {
  if (agent == 0 || name.empty() || !(interval > 0.0) || !std::isfinite(interval))
    throw std::invalid_argument("timer needs an entry handle, a name and an interval above 0");
  for (auto& t : timers_) {
    if (t.agent == agent && t.name == name) {
      t.interval = interval;
      t.next_due = now_ + interval;
      return;
    }
  }
  timers_.push_back({agent, name, interval, now_ + interval});
}

bool TimerService::UnregisterTimerCallback(EntryHandle agent, const std::string& name) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const TimerRegistration& t) { return t.agent == agent && t.name == name; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool TimerService::isRegistered(EntryHandle agent, const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const TimerRegistration& t) { return t.agent == agent && t.name == name; });
}

std::vector<TimerFiring> TimerService::takeDue() {
  std::vector<TimerFiring> out;
  if (paused_) return out;
  for (auto& t : timers_) {
    for (int n = 0; n < kMaxFiringsPerFrame && t.next_due <= now_; ++n) {
      out.push_back({t.agent, t.name, t.next_due});
      t.next_due += t.interval;
    }
    if (t.next_due <= now_) t.next_due = nextBeatAfter(t.next_due, t.interval, now_);
  }
  std::stable_sort(out.begin(), out.end(), [](const TimerFiring& a, const TimerFiring& b) { return a.due < b.due; });
  return out;
}

}  // namespace platform
