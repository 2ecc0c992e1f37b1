#pragma once
// What the active entry table offers every other module through g_callbackhandle. The game's entry
// offers the 1 s timer registry and the host-task callback registry; the effects entry offers the
// service callback registry instead. A module asks the entry for the registry it needs and gets
// null where the entry has none, which it reports itself.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/script_state.h"
#include "platform/engine/service_value.h"

using TimerCallback = std::function<void(const std::any& args)>;
// (is_success, result text; absent when the host gave none)
using TaskCallback = std::function<void(bool is_success, const std::optional<std::string>& result)>;

// The 1 s timer registry and the host-task callback registry, with the host's calls back into them.
class AppCallbackHandle {
 public:
  virtual ~AppCallbackHandle() = default;

  virtual void registerTimerCallback(double timespan, const std::string& id, TimerCallback callback,
                                     std::any args) = 0;
  virtual void unregisterTimer(const std::string& id) = 0;
  virtual void doRegisterToTimerSystem() = 0;
  virtual void doUnregisterToTimerSystem() = 0;

  // Returns the new task id; an absent dwf counts as true (one-shot).
  virtual int64_t registerRenderCallback(TaskCallback callback, std::optional<bool> dwf = std::nullopt) = 0;

  // Entry protocol calls that hosts make back into the entry.
  virtual bool OnData(const std::string& json) = 0;
  // True when a callback ran; nothing when the id is not in the registry.
  virtual std::optional<bool> onAppTaskFinish(int64_t opid, bool is_success,
                                              const std::optional<std::string>& rststr) = 0;
};

// A service callback: runs on the script thread with a worker service's answer; its result is the
// answer's first result (nil when it gives none).
using ServiceCallback = std::function<platform::ServiceValue(const platform::ServiceArgs& results)>;

// The service callback registry of an entry that hosts worker services (the effects entry). Each
// registration gets the entry's agent and the next index (from 1, never reused, never removed); a
// module hands both to the service calls it makes, and the service answers through them.
class ServiceCallbackHandle {
 public:
  virtual ~ServiceCallbackHandle() = default;
  virtual std::pair<platform::ServiceAgent, std::int64_t> RegisterCallback(ServiceCallback func) = 0;
  // Runs entry `index` with the results; its first result.
  virtual platform::ServiceValue CallbackFunction(std::int64_t index, const platform::ServiceArgs& results) = 0;
};

// The active entry table: it offers the registries it has, null for the others.
class CallbackHandle {
 public:
  virtual ~CallbackHandle() = default;
  virtual AppCallbackHandle* appCallbacks() { return nullptr; }
  virtual ServiceCallbackHandle* serviceCallbacks() { return nullptr; }
};

// Globals of the common platform, owned by the script state.
struct CommonGlobals {
  // The active entry: whichever entry module loaded last.
  CallbackHandle* g_callbackhandle = nullptr;
};

inline CommonGlobals& commonGlobals() { return platform::currentState().get<CommonGlobals>(); }
inline CallbackHandle* g_callbackhandle() { return commonGlobals().g_callbackhandle; }
// The active entry's registries; null without an active entry or where it offers none.
inline AppCallbackHandle* appCallbackHandle() {
  CallbackHandle* entry = g_callbackhandle();
  return entry ? entry->appCallbacks() : nullptr;
}
inline ServiceCallbackHandle* serviceCallbackHandle() {
  CallbackHandle* entry = g_callbackhandle();
  return entry ? entry->serviceCallbacks() : nullptr;
}
