#pragma once
// A stand-in for the entry that hosts worker services, for tests of modules that register service
// callbacks: the active entry for its life, it offers the registry (indices from 1, never reused) and
// no other, and runs an answer's callback when the run loop hands it over. Drive it with a RunLoop
// over this entry, or call deliver() directly.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/core/callbackhandle.h"
#include "platform/engine/entry.h"

namespace testsupport {

class ServiceEntry : public platform::EntryProtocol, public CallbackHandle, public ServiceCallbackHandle {
 public:
  ServiceEntry() : previous_(commonGlobals().g_callbackhandle) { commonGlobals().g_callbackhandle = this; }
  ~ServiceEntry() override {
    if (commonGlobals().g_callbackhandle == this) commonGlobals().g_callbackhandle = previous_;
  }

  ServiceCallbackHandle* serviceCallbacks() override { return this; }

  std::pair<platform::ServiceAgent, std::int64_t> RegisterCallback(ServiceCallback func) override {
    callbacks.push_back(std::move(func));
    return {platform::ServiceAgent{Agent}, static_cast<std::int64_t>(callbacks.size())};
  }
  platform::ServiceValue CallbackFunction(std::int64_t index, const platform::ServiceArgs& results) override {
    ++answers;
    if (index < 1 || index > static_cast<std::int64_t>(callbacks.size())) return {};
    auto& f = callbacks[static_cast<std::size_t>(index - 1)];
    return f ? f(results) : platform::ServiceValue{};
  }

  bool hasOperation(std::string_view name) const override {
    return name == "Initialize" || name == "OnResizeView" || name == "Abort" || name == "CallbackFunction" ||
           name == "Update";
  }
  bool Initialize() override { return true; }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view) override {}
  void callTouchOperation(std::string_view, const platform::TouchEvent&) override {}

  std::vector<ServiceCallback> callbacks;
  int answers = 0;

 private:
  CallbackHandle* previous_;
};

}  // namespace testsupport
