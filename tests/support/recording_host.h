#pragma once
// A desktop host that records every notice, piece of data and task the scripts send, and can answer
// a task from inside DoTaskInApp the way a real host may. Install it before the first AppInvoker of
// the script state is made: the bridge chooses its host once per state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/base/appinvoker.h"
#include "common/core/callbackhandle.h"
#include "platform/engine/script_state.h"
#include "platform/host/hostbridge.h"

namespace testsupport {

class RecordingHost : public platform::host::HostLogic {
 public:
  struct Task {
    int64_t opid;
    std::string text;     // the task text as the host got it
    nlohmann::json json;  // the same, decoded
  };
  struct Data {
    int code;
    std::string text;
  };

  static std::shared_ptr<RecordingHost> install() {
    if (const AppHost* chosen = platform::currentState().find<AppHost>(); chosen && chosen->chosen) {
      throw std::logic_error("RecordingHost installed after the bridge chose its host");
    }
    auto host = std::make_shared<RecordingHost>();
    platform::currentEngine().get<platform::host::DesktopHostOverride>().logic = host;
    return host;
  }

  void InitFinished(const std::string& json) override { initFinished.push_back(json); }
  void SurfaceUpdated() override { ++surfaceUpdates; }
  void SendDataWithCode(int code, const std::string& dataStr) override { data.push_back({code, dataStr}); }
  void DoTaskInApp(int64_t opid, const std::string& json) override {
    tasks.push_back({opid, json, nlohmann::json::parse(json)});
    if (onTask) onTask(tasks.back());
  }

  // From now on every task is answered inside DoTaskInApp through g_callbackhandle.
  void answerAtOnce(bool is_success, std::optional<std::string> result) {
    onTask = [is_success, result](const Task& task) {
      if (CallbackHandle* entry = g_callbackhandle()) entry->onAppTaskFinish(task.opid, is_success, result);
    };
  }

  std::vector<std::string> initFinished;
  int surfaceUpdates = 0;
  std::vector<Data> data;
  std::vector<Task> tasks;
  std::function<void(const Task&)> onTask;
};

}  // namespace testsupport
