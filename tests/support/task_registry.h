#pragma once
// A stand-in for the entry's registries, installed as g_callbackhandle for its scope: host-task
// callbacks with real one-shot and lasting entries (ids from 2 on, one-shot entries removed before
// they run) and a first-wins timer registry, so protocol code can be driven without the game entry.
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/core/callbackhandle.h"

namespace testsupport {

class TaskRegistry : public CallbackHandle {
 public:
  struct Registration {
    int64_t id;
    bool dwf;
  };
  struct Answer {
    int64_t opid;
    bool is_success;
    std::optional<std::string> result;
    bool ran;  // a callback was found and called
  };

  TaskRegistry();
  ~TaskRegistry() override;
  TaskRegistry(const TaskRegistry&) = delete;
  TaskRegistry& operator=(const TaskRegistry&) = delete;

  void registerTimerCallback(double timespan, const std::string& id, TimerCallback callback, std::any args) override;
  void unregisterTimer(const std::string& id) override;
  void doRegisterToTimerSystem() override { timerSystemRegistered_ = true; }
  void doUnregisterToTimerSystem() override { timerSystemRegistered_ = false; }

  int64_t registerRenderCallback(TaskCallback callback, std::optional<bool> dwf = std::nullopt) override;

  bool OnData(const std::string& json) override;
  std::optional<bool> onAppTaskFinish(int64_t opid, bool is_success,
                                      const std::optional<std::string>& rststr) override;

  bool contains(int64_t opid) const { return tasks_.count(opid) != 0; }
  std::optional<bool> dwfOf(int64_t opid) const;
  size_t pendingCount() const { return tasks_.size(); }
  const std::vector<Registration>& registrations() const { return registrations_; }
  const std::vector<Answer>& answers() const { return answers_; }
  const std::vector<std::string>& data() const { return data_; }
  bool hasTimer(const std::string& id) const { return timers_.count(id) != 0; }
  bool timerSystemRegistered() const { return timerSystemRegistered_; }

 private:
  struct TaskEntry {
    bool dwf;
    TaskCallback callback;
  };
  struct TimerEntry {
    double timespan;
    TimerCallback callback;
    std::any args;
  };

  CallbackHandle* previous_;
  int64_t lastId_ = 1;
  std::map<int64_t, TaskEntry> tasks_;
  std::map<std::string, TimerEntry> timers_;
  bool timerSystemRegistered_ = false;
  std::vector<Registration> registrations_;
  std::vector<Answer> answers_;
  std::vector<std::string> data_;
};

}  // namespace testsupport
