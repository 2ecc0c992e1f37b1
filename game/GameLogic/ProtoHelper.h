#pragma once
// The game's side of the server protocol: request data, the meta texts of every message and the
// protocol and push tasks sent through the host bridge. Answers reach the callbacks through the
// entry's host-task callback registry; what they mean is the match controller's business. A callback
// that cannot read its answer (no text, no JSON, a missing key, a value of the wrong kind) has that
// answer logged and dropped instead of raising out of the host's call.
#include <cstdint>
#include <optional>
#include <string>

#include "common/base/appinvoker.h"
#include "common/core/callbackhandle.h"

class ProtoHelper {
 public:
  ProtoHelper();

  // PCS_AddChickenReq / PCS_AddChickenRes. An absent value leaves its key out of the request data.
  void placeChickenRequest(std::optional<int64_t> appId, std::optional<int64_t> playerId,
                           std::optional<uint64_t> gameRoomId, std::optional<int64_t> chickType,
                           std::optional<int64_t> trackType, std::optional<int64_t> chickNum,
                           TaskCallback cb = {});
  // PCS_PullQuillmarScoreReq / PCS_PullQuillmarScoreRes.
  void quillmarScoreRequest(std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                            TaskCallback cb = {});
  // PCS_PullQuillmarGameStatusReq / PCS_PullQuillmarGameStatusRes.
  void quillmarGameStatusRequest(std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                                 TaskCallback cb = {});
  // Registers PQuillmarOpponentOperationNotify as push and as room push under one lasting callback.
  void quillmarOpponentOperationNotify(TaskCallback cb = {});
  // Unregisters both pushes under the id of the latest registration.
  void reset();

  static std::string addChickenReqMeta();
  static std::string addChickenResMeta();
  static std::string getChickenInfoListMeta();
  static std::string quillmarScoreReqMeta();
  static std::string quillmarScoreResMeta();
  static std::string quillmarOpponentOperationNotifyMeta();
  static std::string quillmarGameStatusReqMeta();
  static std::string quillmarGameStatusResMeta();
  static std::string getPlayerInfoListMeta();

  AppInvoker app_invoker;
  // Task id of the latest push registration; 0 until the push is registered.
  int64_t opponentOperationNotifyOpid = 0;

 private:
  // The two pulls: request data of "appId" and "gameRoomId" only.
  void pullRequest(const char* name, std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                   TaskCallback cb, int requri, const std::string& reqmeta, int resuri, const std::string& resmeta);
  void sendRequest(const char* name, int64_t opid, int requri, const std::string& reqmeta,
                   const std::string& reqdata, int resuri, const std::string& resmeta);
};
