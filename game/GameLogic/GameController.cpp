#include "game/GameLogic/GameController.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/base/utils.h"
#include "common/core/utility.h"
#include "game/Bean/GameConstants.h"
#include "game/GameLogic/WholeNumber.h"
#include "platform/engine/json_reader.h"

namespace {

using GameConstants::OpType;
using GameConstants::PlayerType;
using nlohmann::json;

// A field of an operation's data that does not fit: where it is and what is wrong with it.
struct BadField {
  std::string field;
  std::string problem;
};

// The operation being read, for its log lines.
struct Operation {
  int code;
  const char* name;
};

std::string operationText(const Operation& op) {
  return "operation " + std::to_string(op.code) + " (" + op.name + ")";
}

// Each kind a field may have: the problem of a value that does not fit, or nothing with the value
// taken into out. Whole numbers follow the rule the server's data follows too (WholeNumber.h).
const char* takeWhole(const json& v, int64_t& out) {
  auto whole = wholenumber::of(v);
  if (!whole) return "is not a whole number";
  out = *whole;
  return nullptr;
}
// A code (side, seat, size, gender ...): a whole number in the range of int.
const char* takeCode(const json& v, int& out) {
  auto whole = wholenumber::of(v);
  if (!whole) return "is not a whole number";
  if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) return "is out of range";
  out = static_cast<int>(*whole);
  return nullptr;
}
// A 64-bit id that is never negative (the room id): exact up to 2^64 - 1.
const char* takeUnsigned(const json& v, uint64_t& out) {
  auto whole = wholenumber::unsignedOf(v);
  if (!whole) return "is not a whole number of 0 or more";
  out = *whole;
  return nullptr;
}
const char* takeNumber(const json& v, double& out) {
  if (!v.is_number() || !std::isfinite(v.get<double>())) return "is not a number";
  out = v.get<double>();
  return nullptr;
}
const char* takeText(const json& v, std::string& out) {
  if (!v.is_string()) return "is not a text";
  out = v.get<std::string>();
  return nullptr;
}
// A host may write a flag as 1 or 0.
const char* takeFlag(const json& v, bool& out) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return nullptr;
  }
  if (auto whole = wholenumber::of(v); whole && (*whole == 0 || *whole == 1)) {
    out = *whole == 1;
    return nullptr;
  }
  return "is not true, false, 1 or 0";
}

// One object of the host's data, read field by field. A required field that is missing or does not
// fit throws BadField with its path ("extInfo.gameInfos[1].waitTime"); an optional one that does
// not fit is taken as absent, with one WARNING. A null value counts as absent.
class Fields {
 public:
  Fields(const json& object, std::string path, const Operation& op)
      : object_(object), path_(std::move(path)), op_(op) {}

  const json* find(const char* key) const {
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
  }
  bool has(const char* key) const { return find(key) != nullptr; }

  int64_t whole(const char* key) const { return need(key, takeWhole); }
  std::optional<int64_t> optWhole(const char* key) const { return opt(key, takeWhole); }
  int code(const char* key) const { return need(key, takeCode); }
  std::optional<int> optCode(const char* key) const { return opt(key, takeCode); }
  uint64_t unsignedWhole(const char* key) const { return need(key, takeUnsigned); }
  double number(const char* key) const { return need(key, takeNumber); }
  std::optional<double> optNumber(const char* key) const { return opt(key, takeNumber); }
  std::string text(const char* key) const { return need(key, takeText); }
  std::optional<std::string> optText(const char* key) const { return opt(key, takeText); }
  std::optional<bool> optFlag(const char* key) const { return opt(key, takeFlag); }

  const json* optObject(const char* key) const { return optOfKind(key, &json::is_object, "is not an object"); }
  const json* optList(const char* key) const { return optOfKind(key, &json::is_array, "is not a list"); }
  const json& list(const char* key) const {
    const json* v = find(key);
    if (!v) throw bad(key, "is missing");
    if (!v->is_array()) throw bad(key, "is not a list");
    return *v;
  }

  std::string pathOf(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
  BadField bad(const char* key, std::string problem) const { return {pathOf(key), std::move(problem)}; }
  const Operation& operation() const { return op_; }

 private:
  template <class T>
  using Take = const char* (*)(const json&, T&);

  template <class T>
  T need(const char* key, Take<T> take) const {
    const json* v = find(key);
    if (!v) throw bad(key, "is missing");
    T out{};
    if (const char* problem = take(*v, out)) throw bad(key, problem);
    return out;
  }
  template <class T>
  std::optional<T> opt(const char* key, Take<T> take) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    T out{};
    if (const char* problem = take(*v, out)) {
      ignore(key, problem);
      return std::nullopt;
    }
    return out;
  }
  const json* optOfKind(const char* key, bool (json::*is)() const noexcept, const char* problem) const {
    const json* v = find(key);
    if (!v || ((*v).*is)()) return v;
    ignore(key, problem);
    return nullptr;
  }
  // An optional field is not worth the whole operation.
  void ignore(const char* key, const char* problem) const {
    WARNING("onData " + operationText(op_) + ": " + pathOf(key) + " " + problem + ", taken as absent");
  }

  const json& object_;
  std::string path_;
  Operation op_;
};

// The element's "extInfo" must be an object; it may be absent only where the operation needs
// nothing from it (a null object reads as having no field).
void checkExtInfo(const json& extInfo, bool required) {
  if (extInfo.is_null()) {
    if (required) throw BadField{"extInfo", "is missing"};
    return;
  }
  if (!extInfo.is_object()) throw BadField{"extInfo", "is not an object"};
}

std::string elementPath(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// Each element of a list as an object.
std::vector<Fields> objectsOf(const Fields& parent, const char* key, const json& list) {
  std::vector<Fields> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string path = elementPath(parent.pathOf(key), i);
    if (!list[i].is_object()) throw BadField{path, "is not an object"};
    out.emplace_back(list[i], path, parent.operation());
  }
  return out;
}

void reject(const Operation& op, const BadField& bad) {
  ERROR("onData rejected " + operationText(op) + ": " + bad.field + " " + bad.problem);
}

constexpr Operation kStart{OpType::OP_START_GAME, "gameStart"};
constexpr Operation kEnd{OpType::OP_END_GAME, "gameEnd"};
constexpr Operation kUsers{OpType::OP_REFRESH_USER, "refreshUserInfo"};
constexpr Operation kGuide{OpType::OP_GAME_GUIDE, "gameGuide"};

}  // namespace

GameController::GameController() : logicController(std::make_unique<LogicController>()) {}

void GameController::onUpdate(double def) { logicController->update(def); }

// ---- decoding -----------------------------------------------------------------------------------

namespace {

// The debug text of an operation code as the host wrote it; nothing when absent. A list or an
// object is never written out: the host may nest it deeper than writing it would take.
std::optional<std::string> codeText(const json* code) {
  if (!code || code->is_null()) return std::nullopt;
  if (code->is_number_float()) return numberText(code->get<double>());
  if (code->is_string()) return code->get<std::string>();
  if (code->is_array()) return std::string("[...]");
  if (code->is_object()) return std::string("{...}");
  return code->dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void GameController::onData(const std::string& jsonStr) {
  // Through the bounded reader: a list nested deeper than it takes does not decode.
  const std::optional<json> read = platform::jsonreader::read(jsonStr);
  if (!read) {
    debug_log("OnData json can't decode ");
    return;
  }
  const json& list = *read;
  debug_log("onData jsonStr=%s", jsonStr);
  // A list, or the values of an object; a lone value holds no element.
  if (!list.is_array() && !list.is_object()) return;
  const json absent;
  for (const json& element : list) {
    if (!element.is_object()) continue;
    auto op = element.find(GameConstants::jsonkey::JSON_KEY_OPERATION_TYPE);
    auto info = element.find(GameConstants::jsonkey::JSON_KEY_OPERATION_INFO);
    const json* code = op == element.end() ? nullptr : &*op;
    const json& extInfo = info == element.end() ? absent : *info;
    debug_log("onData opeartionType=%s", codeText(code));
    const std::optional<int64_t> type = code ? wholenumber::of(*code) : std::nullopt;
    if (!type) continue;
    switch (*type) {
      case OpType::OP_START_GAME:
        gameStart(extInfo);
        break;
      case OpType::OP_END_GAME:
        gameEnd(extInfo);
        break;
      case OpType::OP_REFRESH_USER:
        refreshUserInfo(extInfo);
        break;
      case OpType::OP_REFRESH_GAME_STATS:
        refreshGameStatus(extInfo);
        break;
      case OpType::OP_GAME_GUIDE:
        gameGuide(extInfo);
        break;
      default:
        break;
    }
  }
}

// ---- operations ---------------------------------------------------------------------------------

void GameController::gameStart(const json& json) {
  struct Player {
    int64_t playerId;
    std::optional<int64_t> playerUid;
    int playerType;
    int playerPosType;
    double waitTime;
    std::optional<std::vector<int>> myNextChickType;
  };
  std::optional<int64_t> appId;
  int64_t selfUid = 0, playerId = 0;
  uint64_t gameRoomId = 0;
  std::optional<int> gameType;
  std::optional<nlohmann::json> flockSpeed;
  double chickBornInterval = 0;
  std::vector<Player> players;
  try {
    checkExtInfo(json, true);
    const Fields info(json, "extInfo", kStart);
    appId = info.optWhole("appId");
    selfUid = info.whole("selfUid");
    playerId = info.whole("playerId");
    gameRoomId = info.unsignedWhole("gameRoomId");
    gameType = info.optCode("gameType");
    chickBornInterval = info.number("chickBornInterval");
    if (chickBornInterval < 0) throw info.bad("chickBornInterval", "is not a time of 0 or more seconds");
    if (const nlohmann::json* table = info.optObject("flockSpeed")) {
      // Only the four bands are read; a missing band keeps its default.
      const Fields bands(*table, info.pathOf("flockSpeed"), kStart);
      flockSpeed = nlohmann::json::object();
      for (const char* band : {"10", "30", "60", "80"})
        if (auto speed = bands.optNumber(band)) (*flockSpeed)[band] = *speed;
    }
    for (const Fields& p : objectsOf(info, "gameInfos", info.list("gameInfos"))) {
      Player player{p.whole("playerId"), p.optWhole("playerUid"), p.code("playerType"), p.code("playerPosType"), 0,
                    std::nullopt};
      if (const nlohmann::json* types = p.optList("myNextChickType")) {
        std::vector<int> sizes;
        sizes.reserve(types->size());
        for (std::size_t i = 0; i < types->size(); ++i) {
          auto size = wholenumber::of((*types)[i]);
          if (!size || *size < std::numeric_limits<int>::min() || *size > std::numeric_limits<int>::max())
            throw BadField{elementPath(p.pathOf("myNextChickType"), i), "is not a size code"};
          sizes.push_back(static_cast<int>(*size));
        }
        player.myNextChickType = std::move(sizes);
      }
      // The own side's countdown starts from the time already waited: required with its queue.
      const bool ownQueue = player.myNextChickType && player.playerType == PlayerType::FRIEND;
      player.waitTime = ownQueue ? p.number("waitTime") : p.optNumber("waitTime").value_or(0);
      players.push_back(std::move(player));
    }
  } catch (const BadField& bad) {
    reject(kStart, bad);
    return;
  }

  logicController->initGameConfigInfo(appId, selfUid, playerId, gameRoomId, gameType, std::move(flockSpeed),
                                      chickBornInterval);
  for (const Player& p : players) {
    logicController->addGamePlayerInfo(p.playerId, p.playerUid, p.playerType, p.playerPosType);
    // The first chick of a match is number 1.
    if (p.myNextChickType)
      logicController->initWaitChicken(p.playerType, p.playerPosType, p.waitTime, 1, *p.myNextChickType);
  }
}

void GameController::gameEnd(const json& json) {
  std::optional<int64_t> gameStats;
  bool win = false;
  try {
    checkExtInfo(json, false);
    const Fields info(json, "extInfo", kEnd);
    // Only 0 ends the match without a result; any other value, of any kind, is a result (one that
    // is no whole number passes as none).
    if (const nlohmann::json* stats = info.find("gameStats")) gameStats = wholenumber::of(*stats);
    win = info.optFlag("win").value_or(false);
  } catch (const BadField& bad) {
    reject(kEnd, bad);
    return;
  }
  logicController->reset(gameStats, win);
}

void GameController::refreshUserInfo(const json& json) {
  struct User {
    int playerType;
    std::optional<int> playerPosType;
    std::string nickName;
    std::optional<int> sex;
    std::optional<int> imageType;
    std::optional<std::string> defaultAvatar;
    std::optional<std::string> avatar;
  };
  std::vector<User> users;
  try {
    checkExtInfo(json, true);
    const Fields info(json, "extInfo", kUsers);
    for (const Fields& u : objectsOf(info, "playerInfos", info.list("playerInfos")))
      users.push_back({u.code("playerType"), u.optCode("playerPosType"), u.text("nickName"), u.optCode("sex"),
                       u.optCode("imageType"), u.optText("defaultAvatar"), u.optText("avatar")});
  } catch (const BadField& bad) {
    reject(kUsers, bad);
    return;
  }
  for (const User& u : users)
    logicController->initUserInfo(u.playerType, u.playerPosType, u.nickName, u.sex, u.imageType, u.defaultAvatar,
                                  u.avatar);
}

void GameController::refreshGameStatus(const json& /*json*/) { logicController->refreshGameStatus(); }

void GameController::gameGuide(const json& json) {
  // The tutorial reads the whole object; without one it reads an empty one. Any "language" but
  // "en", of any kind, plays the Indonesian tutorial.
  const nlohmann::json empty = nlohmann::json::object();
  try {
    checkExtInfo(json, false);
  } catch (const BadField& bad) {
    reject(kGuide, bad);
    return;
  }
  logicController->initGameGuide(json.is_null() ? empty : json);
}

void loadGameController() {
  game::entryModules().newGameController = [] { return std::make_shared<GameController>(); };
}
