#include "common/base/appinvoker.h"

#include <charconv>
#include <cmath>

#include "common/base/fakegameapp.h"
#include "common/base/utils.h"
#include "common/core/utility.h"
#include "platform/engine/script_state.h"

namespace {

platform::host::HostLogic* logic() { return loadAppinvoker().logic.get(); }
platform::host::HostMaths* maths() { return loadAppinvoker().maths.get(); }

}  // namespace

AppHost& loadAppinvoker() {
  AppHost& host = platform::currentState().get<AppHost>();
  if (host.chosen) return host;
  host.chosen = true;
  platform::Engine& engine = platform::currentEngine();
  const auto& sw = engine.switches();
  if (sw.PLATFORM_WINDOWS) {
    const auto* override = engine.find<platform::host::DesktopHostOverride>();
    if (override && override->logic) {
      host.logic = override->logic;
      host.maths = override->maths;
    } else {
      // No integer operations on the simulated host: they give the no-host results.
      host.logic = std::make_shared<FakeGameApp>();
    }
  } else if (sw.PLATFORM_ANDROID) {
    const auto* bridge = engine.find<platform::host::NativeBridge>();
    if (bridge && bridge->installed()) {
      host.logic = bridge->logic;
      host.maths = bridge->maths;
    } else {
      ERROR("appinvoker: the Android host bridge module is missing; host calls do nothing");
    }
  }
  return host;
}

AppInvoker::AppInvoker() { loadAppinvoker(); }

void AppInvoker::initFinished(const std::string& json) {
  debug_log("send init finished msg");
  if (auto* host = logic()) host->InitFinished(json);
}

void AppInvoker::surfaceUpdated() {
  debug_log("send surface updated msg");
  if (auto* host = logic()) host->SurfaceUpdated();
}

void AppInvoker::sendData(int code, const std::string& dataStr) {
  debug_log("send data code:%s dataStr:%s", code, dataStr);
  if (auto* host = logic()) host->SendDataWithCode(code, dataStr);
}

void AppInvoker::sendTable(const std::optional<nlohmann::json>& tableData) {
  if (!tableData) return;
  sendData(CODE_NORMAL_DATA, tableData->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AppInvoker::reportFps(double fps) {
  debug_log("send fps msg, fps:%s", fps);
  sendData(CODE_FPS, numberText(fps));
}

namespace {

// Numbers as the script runtime writes them: a whole value without a fraction ("width":300, not
// 300.0), and a float component with the digits the caller gave (0.3, not 0.30000001192092896).
nlohmann::json jsonNumber(double v) {
  if (std::isfinite(v) && std::trunc(v) == v && v >= -9223372036854775808.0 && v < 9223372036854775808.0)
    return static_cast<int64_t>(v);
  return v;
}

nlohmann::json jsonNumber(float v) {
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, v);
  double shortest = v;
  std::from_chars(buf, written.ptr, shortest);
  return jsonNumber(shortest);
}

}  // namespace

void AppInvoker::doTaskRenderTextInApp(int64_t opid, std::optional<std::string> str, std::optional<double> width,
                                       std::optional<glm::vec4> color, std::optional<double> fontSize,
                                       std::optional<std::string> fontName, std::optional<int> alignment,
                                       std::optional<bool> single_line, std::optional<std::string> dest) {
  nlohmann::json task = {{"opType", TASK_OP_SHOW_TEXT}, {"height", 0}};
  if (str) task["str"] = *str;
  if (width) task["width"] = jsonNumber(*width);
  if (fontName) task["fontName"] = *fontName;
  if (fontSize) task["fontSize"] = jsonNumber(*fontSize);
  if (alignment) task["alignment"] = *alignment;
  if (single_line) task["single_line"] = *single_line;
  if (dest) task["dest"] = *dest;
  if (color) {
    task["color_r"] = jsonNumber(color->r);
    task["color_g"] = jsonNumber(color->g);
    task["color_b"] = jsonNumber(color->b);
    task["color_a"] = jsonNumber(color->a);
  }
  sendTaskDataToApp(opid, task);
}

void AppInvoker::doTaskSendProto(int64_t opid, std::optional<int> requri, std::optional<std::string> reqmeta,
                                 std::optional<std::string> reqdata, std::optional<int> resuri,
                                 std::optional<std::string> resmeta, std::optional<bool> cache) {
  nlohmann::json task = {{"opType", TASK_OP_SEND_PROTO}, {"cache", cache.value_or(false)}};
  if (requri) task["req_uri"] = *requri;
  if (reqmeta) task["req_meta"] = *reqmeta;
  // The request data stays a JSON text: the host decodes it a second time.
  if (reqdata) task["req_data"] = *reqdata;
  if (resuri) task["res_uri"] = *resuri;
  if (resmeta) task["res_meta"] = *resmeta;
  sendTaskDataToApp(opid, task);
}

namespace {

nlohmann::json pushTask(int opType, std::optional<int> uri, const std::optional<std::string>& meta) {
  nlohmann::json task = {{"opType", opType}};
  if (uri) task["uri"] = *uri;
  if (meta) task["data_meta"] = *meta;
  return task;
}

}  // namespace

void AppInvoker::doTaskRegisterPush(int64_t opid, std::optional<int> uri, std::optional<std::string> meta) {
  sendTaskDataToApp(opid, pushTask(TASK_OP_REGISTER_PUSH, uri, meta));
}

void AppInvoker::doTaskUnRegisterPush(int64_t opid, std::optional<int> uri) {
  sendTaskDataToApp(opid, pushTask(TASK_OP_UNREGISTER_PUSH, uri, std::nullopt));
}

void AppInvoker::doTaskDownloadImg(int64_t opid, std::optional<std::string> url, std::optional<double> size,
                                   std::optional<double> radius, std::optional<std::string> dest) {
  nlohmann::json task = {{"opType", TASK_OP_SHOW_IMAGE}};
  if (url) task["url"] = *url;
  if (size) task["size"] = jsonNumber(*size);
  if (radius) task["radius"] = jsonNumber(*radius);
  if (dest) task["dest"] = *dest;
  sendTaskDataToApp(opid, task);
}

void AppInvoker::doTaskSaveData(int64_t opid, std::optional<std::string> key, std::optional<std::string> value) {
  nlohmann::json task = {{"opType", TASK_OP_SAVE_DATA}};
  if (key) task["key"] = *key;
  if (value) task["value"] = *value;
  sendTaskDataToApp(opid, task);
}

void AppInvoker::doTaskRegisterRoomPush(int64_t opid, std::optional<int> uri, std::optional<std::string> meta) {
  sendTaskDataToApp(opid, pushTask(TASK_OP_REGISTER_ROOM_PUSH, uri, meta));
}

void AppInvoker::doTaskUnRegisterRoomPush(int64_t opid, std::optional<int> uri) {
  sendTaskDataToApp(opid, pushTask(TASK_OP_UNREGISTER_ROOM_PUSH, uri, std::nullopt));
}

void AppInvoker::sendTaskDataToApp(int64_t opid, const nlohmann::json& json_map) {
  // Texts from outside may hold bytes that are not UTF-8: replace them rather than fail the task.
  const std::string text = json_map.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  debug_log("send task text:%s", text);
  if (auto* host = logic()) host->DoTaskInApp(opid, text);
}

namespace {

// The host's answer, or the no-host result when there is no maths part.
template <class R, class F>
R viaMaths(R fallback, F op) {
  auto* m = maths();
  return m ? op(*m) : fallback;
}

}  // namespace

int32_t AppInvoker::cand(int32_t a, int32_t b) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.cand(a, b); });
}
int32_t AppInvoker::cor(int32_t a, int32_t b) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.cor(a, b); });
}
int32_t AppInvoker::cxor(int32_t a, int32_t b) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.cxor(a, b); });
}
int32_t AppInvoker::cnot(int32_t a) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.cnot(a); });
}
int32_t AppInvoker::clshift(int32_t a, int32_t n) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.clshift(a, n); });
}
int32_t AppInvoker::crshift(int32_t a, int32_t n) {
  return viaMaths(0, [&](platform::host::HostMaths& m) { return m.crshift(a, n); });
}
std::string AppInvoker::ctohex(int32_t a) {
  return viaMaths(std::string("0x"), [&](platform::host::HostMaths& m) { return m.ctohex(a); });
}
