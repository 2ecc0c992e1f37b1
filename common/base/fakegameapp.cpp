#include "common/base/fakegameapp.h"

#include "common/base/utils.h"
#include "common/core/callbackhandle.h"
#include "common/core/utility.h"

namespace {

constexpr std::string_view kSampleHostData =
    R"({"operationinfo":[{"randseed":20190615,"vstype":1,"level":3,"candynumber":5,"boardrow":9,)"
    R"("boardcolumn":9,"candylist":[{"row":0,"column":0,"type":1,"subtype":0},)"
    R"({"row":0,"column":1,"type":2,"subtype":0},{"row":1,"column":0,"type":3,"subtype":1}],)"
    R"("board":[1,1,1,1,1,1,1,1,1],"obstacle":[{"row":4,"column":4,"type":2}],)"
    R"("wincondition":{"time":120,"step":30,"score":5000,"collect":10,"obstacle":1}}],"operationtype":1})";

}  // namespace

std::string_view FakeGameApp::sampleHostData() { return kSampleHostData; }

void FakeGameApp::InitFinished(const std::string& json) { debug_log("[GameApp] InitFinished, json:%s", json); }

void FakeGameApp::SurfaceUpdated() {
  debug_log("[GameApp] SurfaceUpdated");
  AppCallbackHandle* entry = appCallbackHandle();
  if (!entry) {
    ERROR("[GameApp] SurfaceUpdated: no entry table that takes host data");
    return;
  }
  entry->OnData(std::string(kSampleHostData));
}

void FakeGameApp::SendDataWithCode(int code, const std::string& dataStr) {
  debug_log("[GameApp] SendDataWithCode code:%s dataStr:%s", code, dataStr);
}

void FakeGameApp::DoTaskInApp(int64_t opid, const std::string& json) {
  debug_log("[GameApp] DoTaskInApp opid:%s json:%s", opid, json);
  AppCallbackHandle* entry = appCallbackHandle();
  if (!entry) {
    ERROR("[GameApp] DoTaskInApp: no entry table with a host-task registry to answer task " + std::to_string(opid));
    return;
  }
  entry->onAppTaskFinish(opid, true, std::string());
}
