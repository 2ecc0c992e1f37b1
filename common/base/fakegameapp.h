#pragma once
// The simulated host of the desktop build: logs every notice and piece of data, answers every task
// at once with success (inside DoTaskInApp), and feeds the entry a fixed sample of host data when
// the surface is ready. It holds no state.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/hostbridge.h"

class FakeGameApp : public platform::host::HostLogic {
 public:
  FakeGameApp() = default;

  void InitFinished(const std::string& json) override;
  // Hands the sample host data to OnData of g_callbackhandle.
  void SurfaceUpdated() override;
  void SendDataWithCode(int code, const std::string& dataStr) override;
  // Answers onAppTaskFinish(opid, true, "") of g_callbackhandle before it returns.
  void DoTaskInApp(int64_t opid, const std::string& json) override;

  // The fixed JSON text given to OnData.
  static std::string_view sampleHostData();
};
