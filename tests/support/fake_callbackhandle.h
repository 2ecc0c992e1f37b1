/*
 * Tests play the host's part here: registerRenderCallback stores a callback and hands out its id,
 * and onAppTaskFinish later looks that id up and runs the callback on the caller's stack. Timers
 * are only stored, so a test must call a timer's callback itself.
 */
#pragma once
// A small entry stand-in for g_callbackhandle: a real host-task registry (ids from 2, one-shot
// entries removed before their callback runs, lasting ones kept), a timer registry, and a record of
// what the host handed to OnData and onAppTaskFinish. Installs itself for its life.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/core/callbackhandle.h"

namespace testsupport {

class FakeCallbackHandle : public CallbackHandle, public AppCallbackHandle {
 public:
  struct Timer {
    double timespan;
    TimerCallback callback;
    std::any args;
  };
  struct Task {
    // True drops the task at its first answer; false lets the same id be answered repeatedly.
    bool dwf;
    TaskCallback callback;
  };
  struct Answer {
    int64_t opid;
    bool is_success;
    std::optional<std::string> result;
  };

  FakeCallbackHandle() : previous_(commonGlobals().g_callbackhandle) { commonGlobals().g_callbackhandle = this; }
  ~FakeCallbackHandle() override {
    // If a later instance has taken the global, it stays, so nested instances should end in
    // reverse order.
    if (commonGlobals().g_callbackhandle == this) commonGlobals().g_callbackhandle = previous_;
  }

  AppCallbackHandle* appCallbacks() override { return this; }

  void registerTimerCallback(double timespan, const std::string& id, TimerCallback callback,
                             std::any args) override {
    // A repeated id keeps the first timer; unregister it before replacing it.
    timers.try_emplace(id, Timer{timespan, std::move(callback), std::move(args)});
  }
  void unregisterTimer(const std::string& id) override { timers.erase(id); }
  void doRegisterToTimerSystem() override { timerSystem = true; }
  void doUnregisterToTimerSystem() override { timerSystem = false; }

  int64_t registerRenderCallback(TaskCallback callback, std::optional<bool> dwf = std::nullopt) override {
    const int64_t id = ++lastId;
    tasks[id] = Task{dwf.value_or(true), std::move(callback)};
    return id;
  }

  bool OnData(const std::string& json) override {
    data.push_back(json);
    return true;
  }

  std::optional<bool> onAppTaskFinish(int64_t opid, bool is_success,
                                      const std::optional<std::string>& rststr) override {
    // Recorded before the lookup, so answers to unknown or already finished ids show up too.
    answers.push_back({opid, is_success, rststr});
    auto it = tasks.find(opid);
    if (it == tasks.end()) return std::nullopt;
    // Copied because the erase destroys the stored callback, and the callback may itself change
    // the tasks.
    TaskCallback callback = it->second.callback;
    if (it->second.dwf) tasks.erase(it);
    if (callback) callback(is_success, rststr);
    return true;
  }

  std::map<std::string, Timer> timers;
  bool timerSystem = false;
  std::map<int64_t, Task> tasks;
  int64_t lastId = 1;
  std::vector<std::string> data;
  std::vector<Answer> answers;

 private:
  CallbackHandle* previous_;
};

}  // namespace testsupport
