/*
 * Files callbacks under ids and lets a test play the host: registering adds an entry, and
 * onAppTaskFinish looks it up, logs the answer and runs it. Registrations, answers and data pile
 * up in lists a test can read back.
 */
#include "tests/support/task_registry.h"

#include <utility>

namespace testsupport {

TaskRegistry::TaskRegistry() : previous_(commonGlobals().g_callbackhandle) {
  commonGlobals().g_callbackhandle = this;
}

TaskRegistry::~TaskRegistry() {
  // A registry installed over this one since then keeps its place.
  if (platform::hasCurrentState() && commonGlobals().g_callbackhandle == this) {
    commonGlobals().g_callbackhandle = previous_;
  }
}

void TaskRegistry::registerTimerCallback(double timespan, const std::string& id, TimerCallback callback,
                                         std::any args) {
  timers_.try_emplace(id, TimerEntry{timespan, std::move(callback), std::move(args)});
}

void TaskRegistry::unregisterTimer(const std::string& id) { timers_.erase(id); }

int64_t TaskRegistry::registerRenderCallback(TaskCallback callback, std::optional<bool> dwf) {
  const bool drop = dwf.value_or(true);
  // Raised before use from 1, so the first id is 2 and erased ids are not reused.
  const int64_t id = ++lastId_;
  tasks_[id] = TaskEntry{drop, std::move(callback)};
  registrations_.push_back({id, drop});
  return id;
}

bool TaskRegistry::OnData(const std::string& json) {
  data_.push_back(json);
  return true;
}

std::optional<bool> TaskRegistry::onAppTaskFinish(int64_t opid, bool is_success,
                                                  const std::optional<std::string>& rststr) {
  auto it = tasks_.find(opid);
  if (it == tasks_.end()) {
    answers_.push_back({opid, is_success, rststr, false});
    return std::nullopt;
  }
  // Copied out because the erase below destroys the entry, and the callback may itself change
  // tasks_.
  TaskCallback callback = it->second.callback;
  if (it->second.dwf) tasks_.erase(it);
  answers_.push_back({opid, is_success, rststr, true});
  if (callback) callback(is_success, rststr);
  return true;
}

// Empty for an unknown id, and for a one-shot task once answered.
std::optional<bool> TaskRegistry::dwfOf(int64_t opid) const {
  auto it = tasks_.find(opid);
  if (it == tasks_.end()) return std::nullopt;
  return it->second.dwf;
}

}  // namespace testsupport
