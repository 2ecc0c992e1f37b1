/*
 * Calls of the logic part are kept in public members in the order they arrive and get no answer
 * unless a test sets onTask, while the maths part returns real results at once. Each install
 * function creates one recorder, hands it to the engine for both parts and returns it for the test
 * to read.
 */
#pragma once
// A host double that records every call of the logic part and computes the maths part; install it
// as the desktop host override or as the Android native bridge.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/hostbridge.h"

namespace testsupport {

class RecordingHost : public platform::host::HostLogic, public platform::host::HostMaths {
 public:
  struct Task {
    int64_t opid;
    std::string json;
  };
  struct Data {
    int code;
    std::string text;
  };

  void InitFinished(const std::string& json) override { inits.push_back(json); }
  void SurfaceUpdated() override { ++surfaces; }
  void SendDataWithCode(int code, const std::string& dataStr) override { data.push_back({code, dataStr}); }
  void DoTaskInApp(int64_t opid, const std::string& json) override {
    tasks.push_back({opid, json});
    // The task is already in tasks when the hook runs, so the hook may look it up there; an unset
    // hook is skipped because calling an empty std::function throws.
    if (onTask) onTask(opid, json);
  }

  int32_t cand(int32_t a, int32_t b) override { return a & b; }
  int32_t cor(int32_t a, int32_t b) override { return a | b; }
  int32_t cxor(int32_t a, int32_t b) override { return a ^ b; }
  int32_t cnot(int32_t a) override { return ~a; }
  int32_t clshift(int32_t a, int32_t n) override { return static_cast<int32_t>(static_cast<uint32_t>(a) << n); }
  // Shifting as unsigned brings in zeros whatever the sign: crshift(-1, 28) gives 15, not -1. n
  // must be 0 to 31.
  int32_t crshift(int32_t a, int32_t n) override { return static_cast<int32_t>(static_cast<uint32_t>(a) >> n); }
  std::string ctohex(int32_t a) override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(a));
    return buf;
  }

  std::vector<std::string> inits;
  int surfaces = 0;
  std::vector<Data> data;
  std::vector<Task> tasks;
  std::function<void(int64_t, const std::string&)> onTask;
};

inline std::shared_ptr<RecordingHost> installDesktopHost(platform::Engine& engine) {
  auto host = std::make_shared<RecordingHost>();
  engine.emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host, host});
  return host;
}

inline std::shared_ptr<RecordingHost> installNativeBridge(platform::Engine& engine) {
  auto host = std::make_shared<RecordingHost>();
  engine.emplace<platform::host::NativeBridge>(platform::host::NativeBridge{host, host, nullptr, nullptr});
  return host;
}

}  // namespace testsupport
