#pragma once
// The script side of the bridge to the host app: lifecycle notices, coded data, asynchronous JSON
// tasks (answered through the entry's onAppTaskFinish) and the host's 32-bit integer operations.
// Holds no state of its own; every user makes its own instance.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/host/hostbridge.h"

// Data codes (first argument of sendData).
inline constexpr int CODE_NORMAL_DATA = 0;
inline constexpr int CODE_FPS = 3;

// Task operation codes ("opType").
inline constexpr int TASK_OP_SHOW_TEXT = 1;
inline constexpr int TASK_OP_SEND_PROTO = 2;
inline constexpr int TASK_OP_REGISTER_PUSH = 3;
inline constexpr int TASK_OP_UNREGISTER_PUSH = 4;
inline constexpr int TASK_OP_SHOW_IMAGE = 100;
inline constexpr int TASK_OP_SAVE_DATA = 101;
inline constexpr int TASK_OP_REGISTER_ROOM_PUSH = 102;
inline constexpr int TASK_OP_UNREGISTER_ROOM_PUSH = 103;

// The host the bridge talks to in a script state, chosen when the module is first used there:
// desktop build -> the desktop host override when one is set, else FakeGameApp; Android (only when
// not desktop) -> the native bridge; otherwise none. Either part may be absent.
struct AppHost {
  bool chosen = false;
  std::shared_ptr<platform::host::HostLogic> logic;
  std::shared_ptr<platform::host::HostMaths> maths;
};
AppHost& loadAppinvoker();

class AppInvoker {
 public:
  AppInvoker();

  void initFinished(const std::string& json);
  void surfaceUpdated();
  void sendData(int code, const std::string& dataStr);
  // Nothing for an absent table; otherwise its JSON text as normal data.
  void sendTable(const std::optional<nlohmann::json>& tableData);
  void reportFps(double fps);

  void doTaskRenderTextInApp(int64_t opid, std::optional<std::string> str, std::optional<double> width,
                             std::optional<glm::vec4> color, std::optional<double> fontSize,
                             std::optional<std::string> fontName, std::optional<int> alignment,
                             std::optional<bool> single_line, std::optional<std::string> dest);
  void doTaskSendProto(int64_t opid, std::optional<int> requri, std::optional<std::string> reqmeta,
                       std::optional<std::string> reqdata, std::optional<int> resuri,
                       std::optional<std::string> resmeta, std::optional<bool> cache = std::nullopt);
  void doTaskRegisterPush(int64_t opid, std::optional<int> uri, std::optional<std::string> meta);
  void doTaskUnRegisterPush(int64_t opid, std::optional<int> uri);
  void doTaskDownloadImg(int64_t opid, std::optional<std::string> url, std::optional<double> size,
                         std::optional<double> radius, std::optional<std::string> dest);
  void doTaskSaveData(int64_t opid, std::optional<std::string> key, std::optional<std::string> value);
  void doTaskRegisterRoomPush(int64_t opid, std::optional<int> uri, std::optional<std::string> meta);
  void doTaskUnRegisterRoomPush(int64_t opid, std::optional<int> uri);

  void sendTaskDataToApp(int64_t opid, const nlohmann::json& json_map);

  // Computed by the host; 0 and "0x" without one.
  int32_t cand(int32_t a, int32_t b);
  int32_t cor(int32_t a, int32_t b);
  int32_t cxor(int32_t a, int32_t b);
  int32_t cnot(int32_t a);
  int32_t clshift(int32_t a, int32_t n);
  int32_t crshift(int32_t a, int32_t n);
  std::string ctohex(int32_t a);
};
