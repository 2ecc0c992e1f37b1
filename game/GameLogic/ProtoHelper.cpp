/*
 * Turns the game's requests into host tasks, each sent with request data, a request meta, an
 * answer meta and the message numbers. A request method gathers its present values in a JSON
 * object, registers the callback and hands the resulting id with the texts to sendRequest, which
 * logs and passes them on. The metas are rebuilt for every call by functions without state, and
 * nested element metas go in as finished text. The push registration sends no request data; it
 * stores its id in the one field that reset later reads. A call with a callback needs
 * g_callbackhandle set beforehand, otherwise it raises before a task goes out.
 */
#include "game/GameLogic/ProtoHelper.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/base/utils.h"
#include "common/core/utility.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameLogic/ProtoMetaConstants.h"

namespace {

using Key = ProtoMetalConstants::AgreementKey;
using Type = ProtoMetalConstants::DataType;

// The two views own nothing, so the text behind them must live until buildMeta returns. The inner
// text is built at run time and is therefore held by value.
struct MetaField {
  std::string_view key;
  std::string_view type;
  std::string inner = {};  // element meta, for the types whose elements are objects
};

// Dumping a JSON string adds the quotes and escapes special characters: a"b comes out as "a\"b".
// Text that is not valid UTF-8 makes dump() raise.
std::string jsonString(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

// The meta is written as text, not through the JSON writer: the host relies on its fixed order.
std::string buildMeta(const std::vector<MetaField>& fields) {
  // With S for the sorted-keys name and P for the inner prefix, a field x of plain type T and a
  // field y of type L with inner meta {..} give {"S":["x","y"],"x":"T","y":"L","Py":{..}}.
  std::string meta = "{";
  meta += jsonString(ProtoMetalConstants::SORTED_KEYS);
  meta += ":[";
  // Lists the field keys in the caller's order; the prefixed inner keys written further down do
  // not appear in this list.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) meta += ',';
    meta += jsonString(fields[i].key);
  }
  meta += ']';
  for (const MetaField& field : fields) {
    meta += ',';
    meta += jsonString(field.key);
    meta += ':';
    meta += jsonString(field.type);
    if (Type::hasInnerMeta(field.type)) {
      // An empty inner text would leave a colon without a value and break the whole meta, so a
      // wrong field table raises here instead of reaching the host.
      if (field.inner.empty()) throw std::logic_error("meta field without inner meta");
      meta += ',';
      meta += jsonString(std::string(ProtoMetalConstants::INNER_DATA_KEY_PRE) + std::string(field.key));
      meta += ':';
      // Inserted as it is, because it is already a JSON object; passing it through jsonString
      // would turn it into a quoted string.
      meta += field.inner;
    }
  }
  meta += '}';
  return meta;
}

// Tests presence, not value: a present 0 is written. Nothing checks the number against the type
// that the meta names for the key.
template <class T>
void put(nlohmann::json& data, std::string_view key, const std::optional<T>& value) {
  if (value) data[std::string(key)] = *value;
}

// Answers are outside input: a callback that trips over an answer it cannot read (no text, no JSON,
// a missing key, a value of the wrong kind) loses that answer, not the game.
TaskCallback guarded(std::string name, TaskCallback cb) {
  // The closure owns the name and the callback, since it outlives the call that registered it.
  // Only the two exception kinds below are held back; others pass on to the caller. What a
  // callback changed before it raised stays changed, so it should read all its fields first.
  return [name = std::move(name), cb = std::move(cb)](bool is_success, const std::optional<std::string>& result) {
    try {
      cb(is_success, result);
    } catch (const nlohmann::json::exception& e) {
      ERROR(name + " answer dropped: " + e.what());
    } catch (const std::bad_optional_access&) {
      ERROR(name + " answer dropped: no result text");
    }
  };
}

// Looked up anew on each registration, so no pointer to the registry is kept between calls.
AppCallbackHandle& callbackHandle() {
  CallbackHandle* entry = g_callbackhandle();
  if (entry == nullptr) throw std::logic_error("g_callbackhandle is not set");
  AppCallbackHandle* handle = entry->appCallbacks();
  if (handle == nullptr) throw std::logic_error("g_callbackhandle offers no host-task callback registry");
  return *handle;
}

// Registered before the task goes out: the host may answer inside the sending call.
int64_t registerCallback(const char* name, TaskCallback cb, std::optional<bool> dwf) {
  // This must be tested before wrapping, because the wrapper itself is never empty. Without a
  // callback the task still goes out, under id 0, and the registry is not needed.
  if (!cb) return 0;
  return callbackHandle().registerRenderCallback(guarded(name, std::move(cb)), dwf);
}

}  // namespace

ProtoHelper::ProtoHelper() = default;

// Sends up to six values; SEQ_ID, which the meta lists too, is not set here.
void ProtoHelper::placeChickenRequest(std::optional<int64_t> appId, std::optional<int64_t> playerId,
                                      std::optional<uint64_t> gameRoomId, std::optional<int64_t> chickType,
                                      std::optional<int64_t> trackType, std::optional<int64_t> chickNum,
                                      TaskCallback cb) {
  nlohmann::json data = nlohmann::json::object();
  put(data, Key::APP_ID, appId);
  put(data, Key::PLAYER_ID, playerId);
  // Stays unsigned all the way into the JSON: an id above 9223372036854775807 would not fit a
  // signed 64-bit value.
  put(data, Key::GAME_ROOM_ID, gameRoomId);
  put(data, Key::CHICK_TYPE, chickType);
  put(data, Key::TRACK_TYPE, trackType);
  put(data, Key::CHICK_NUM, chickNum);
  int64_t opid = registerCallback("placeChickenRequest", std::move(cb), std::nullopt);
  // dump() writes the keys sorted by name, not in the order they were put; the message's field
  // order stands in the meta.
  sendRequest("placeChickenRequest", opid, IProtoHelper::PCS_AddChickenReq, addChickenReqMeta(), data.dump(),
              IProtoHelper::PCS_AddChickenRes, addChickenResMeta());
}

void ProtoHelper::quillmarScoreRequest(std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                                       TaskCallback cb) {
  pullRequest("quillmarScoreRequest", appId, gameRoomId, std::move(cb), IProtoHelper::PCS_PullQuillmarScoreReq,
              quillmarScoreReqMeta(), IProtoHelper::PCS_PullQuillmarScoreRes, quillmarScoreResMeta());
}

void ProtoHelper::quillmarGameStatusRequest(std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                                            TaskCallback cb) {
  pullRequest("quillmarGameStatusRequest", appId, gameRoomId, std::move(cb),
              IProtoHelper::PCS_PullQuillmarGameStatusReq, quillmarGameStatusReqMeta(),
              IProtoHelper::PCS_PullQuillmarGameStatusRes, quillmarGameStatusResMeta());
}

// The name serves both the log line of a dropped answer and that of the sending.
void ProtoHelper::pullRequest(const char* name, std::optional<int64_t> appId, std::optional<uint64_t> gameRoomId,
                              TaskCallback cb, int requri, const std::string& reqmeta, int resuri,
                              const std::string& resmeta) {
  nlohmann::json data = nlohmann::json::object();
  put(data, Key::APP_ID, appId);
  put(data, Key::GAME_ROOM_ID, gameRoomId);
  int64_t opid = registerCallback(name, std::move(cb), std::nullopt);
  sendRequest(name, opid, requri, reqmeta, data.dump(), resuri, resmeta);
}

void ProtoHelper::sendRequest(const char* name, int64_t opid, int requri, const std::string& reqmeta,
                              const std::string& reqdata, int resuri, const std::string& resmeta) {
  // The texts go in as values, never as the format: a percent sign in them stays a character.
  debug_log("send %s opid=%s,reqData=%s,reqMeta=%s,resMeta=%s", name, opid, reqdata, reqmeta, resmeta);
  app_invoker.doTaskSendProto(opid, requri, reqmeta, reqdata, resuri, resmeta);
}

void ProtoHelper::quillmarOpponentOperationNotify(TaskCallback cb) {
  int64_t opid = registerCallback("quillmarOpponentOperationNotify", std::move(cb), false);
  // A second registration overwrites this id, and reset can then no longer reach the earlier one;
  // call reset before registering again.
  opponentOperationNotifyOpid = opid;
  const std::string meta = quillmarOpponentOperationNotifyMeta();
  debug_log("send quillmarOpponentOperationNotify opid=%s,reqMeta=%s", opid, meta);
  // One message, two ways of arriving (server push and room push), one lasting callback.
  app_invoker.doTaskRegisterPush(opid, IProtoHelper::PQuillmarOpponentOperationNotify, meta);
  app_invoker.doTaskRegisterRoomPush(opid, IProtoHelper::PQuillmarOpponentOperationNotify, meta);
}

// Sends both tasks even if nothing was registered, then with id 0. The id is kept afterwards, and
// pending requests are not touched.
void ProtoHelper::reset() {
  app_invoker.doTaskUnRegisterPush(opponentOperationNotifyOpid, IProtoHelper::PQuillmarOpponentOperationNotify);
  app_invoker.doTaskUnRegisterRoomPush(opponentOperationNotifyOpid,
                                       IProtoHelper::PQuillmarOpponentOperationNotify);
}

// The order of the entries here becomes the key list of the meta, so moving a line changes what
// the host is told about the message. The same holds for each meta below.
std::string ProtoHelper::addChickenReqMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::APP_ID, Type::TYPE_UINT32},
                    {Key::PLAYER_ID, Type::TYPE_UINT32},
                    {Key::GAME_ROOM_ID, Type::TYPE_UINT64},
                    {Key::CHICK_TYPE, Type::TYPE_UINT32},
                    {Key::TRACK_TYPE, Type::TYPE_UINT32},
                    {Key::CHICK_NUM, Type::TYPE_UINT32}});
}

// The answer carries the chick's type and number under the REP_ keys, unlike the request and the
// opponent push.
std::string ProtoHelper::addChickenResMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::MS_TIME_STAMP, Type::TYPE_UINT64},
                    {Key::PLAYER_ID, Type::TYPE_UINT32},
                    {Key::REP_CHICK_TYPE, Type::TYPE_UINT32},
                    {Key::REP_CHICK_NUM, Type::TYPE_UINT32},
                    {Key::TRACK_TYPE, Type::TYPE_UINT32},
                    {Key::RES_CODE, Type::TYPE_UINT32},
                    {Key::CHICK_STATS, Type::TYPE_LIST_DATA, getChickenInfoListMeta()}});
}

// Describes one element, not the list. Three messages embed it: the answer to placing a chick, the
// opponent push and the game status answer, so a change here alters all three.
std::string ProtoHelper::getChickenInfoListMeta() {
  return buildMeta({{Key::OWNER, Type::TYPE_UINT32},
                    {Key::PLACE_RANK, Type::TYPE_UINT32},
                    {Key::UPDATE_TIMES_STAMP, Type::TYPE_UINT64},
                    {Key::CHICKEN_TYPE, Type::TYPE_UINT32},
                    {Key::DIRECTION, Type::TYPE_UINT8},
                    {Key::SPEED, Type::TYPE_UINT32},
                    {Key::HEAD_POS, Type::TYPE_UINT32},
                    {Key::GET_SCORE, Type::TYPE_UINT8},
                    {Key::IS_FLOCK, Type::TYPE_UINT8}});
}

std::string ProtoHelper::quillmarScoreReqMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::APP_ID, Type::TYPE_UINT32},
                    {Key::GAME_ROOM_ID, Type::TYPE_UINT64}});
}

// Scores come under two fixed keys, whereas the game status answer gives a score inside each
// player's entry.
std::string ProtoHelper::quillmarScoreResMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::MS_TIME_STAMP, Type::TYPE_UINT64},
                    {Key::RES_CODE, Type::TYPE_UINT32},
                    {Key::PLAYER_A_SCORE, Type::TYPE_UINT32},
                    {Key::PLAYER_B_SCORE, Type::TYPE_UINT32}});
}

std::string ProtoHelper::quillmarOpponentOperationNotifyMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::MS_TIME_STAMP, Type::TYPE_UINT64},
                    {Key::OPPONENT_ID, Type::TYPE_UINT32},
                    {Key::GAME_ROOM_ID, Type::TYPE_UINT64},
                    {Key::CHICK_TYPE, Type::TYPE_UINT32},
                    {Key::TRACK_TYPE, Type::TYPE_UINT32},
                    {Key::CHICK_NUM, Type::TYPE_UINT32},
                    {Key::CHICK_STATS, Type::TYPE_LIST_DATA, getChickenInfoListMeta()},
                    {Key::NEXT_CHICK_TYPE, Type::TYPE_UINT32},
                    {Key::NEXT_CHICK_NUM, Type::TYPE_UINT32}});
}

std::string ProtoHelper::quillmarGameStatusReqMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::APP_ID, Type::TYPE_UINT32},
                    {Key::GAME_ROOM_ID, Type::TYPE_UINT64}});
}

// Two fields carry inner metas here; the prefix joined with the field's own key keeps them apart.
// For GAME_STATS the inner meta describes the elements of the lists held in the map.
std::string ProtoHelper::quillmarGameStatusResMeta() {
  return buildMeta({{Key::SEQ_ID, Type::TYPE_UINT32},
                    {Key::GAME_ROOM_ID, Type::TYPE_UINT64},
                    {Key::RES_CODE, Type::TYPE_UINT32},
                    {Key::PLAYER_INFOS, Type::TYPE_LIST_DATA, getPlayerInfoListMeta()},
                    {Key::GAME_STATS, Type::TYPE_MAP_UINT32_LIST_DATA, getChickenInfoListMeta()}});
}

// The last field is a list of plain numbers and gets no inner text, which buildMeta accepts only
// for types without an inner meta.
std::string ProtoHelper::getPlayerInfoListMeta() {
  return buildMeta({{Key::PLAYER_ID, Type::TYPE_UINT32},
                    {Key::PLAYER_UID, Type::TYPE_UINT32},
                    {Key::NEXT_CHICK_RANK, Type::TYPE_UINT32},
                    {Key::SCORE, Type::TYPE_UINT32},
                    {Key::MY_NEXT_CHICK_TYPE, Type::TYPE_LIST_UINT32}});
}
