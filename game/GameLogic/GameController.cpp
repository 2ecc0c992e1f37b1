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

// Largest whole number a JSON real carries exactly.
constexpr double kExactReal = 9007199254740992.0;  // 2^53

// One object of the host's data, read field by field; a field that does not fit throws BadField
// with its path ("extInfo.gameInfos[1].waitTime"). A null value counts as absent.
class Fields {
 public:
  Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

  const json* find(const char* key) const {
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
  }
  bool has(const char* key) const { return find(key) != nullptr; }

  std::optional<int64_t> optWhole(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (auto whole = wholeOf(*v)) return whole;
    throw bad(key, "is not a whole number");
  }
  int64_t whole(const char* key) const { return required(key, optWhole(key)); }

  // A code (side, seat, size, gender ...): a whole number in the range of int.
  std::optional<int> optCode(const char* key) const {
    auto v = optWhole(key);
    if (!v) return std::nullopt;
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) throw bad(key, "is out of range");
    return static_cast<int>(*v);
  }
  int code(const char* key) const { return required(key, optCode(key)); }

  // A 64-bit id that is never negative (the room id): exact up to 2^64 - 1.
  uint64_t unsignedWhole(const char* key) const {
    const json* v = find(key);
    if (!v) throw bad(key, "is missing");
    if (v->is_number_unsigned()) return v->get<uint64_t>();
    if (auto whole = wholeOf(*v); whole && *whole >= 0) return static_cast<uint64_t>(*whole);
    throw bad(key, "is not a whole number of 0 or more");
  }

  std::optional<double> optNumber(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number() || !std::isfinite(v->get<double>())) throw bad(key, "is not a number");
    return v->get<double>();
  }
  double number(const char* key) const { return required(key, optNumber(key)); }

  std::optional<std::string> optText(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw bad(key, "is not a text");
    return v->get<std::string>();
  }
  std::string text(const char* key) const { return required(key, optText(key)); }

  std::optional<bool> optFlag(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) throw bad(key, "is not true or false");
    return v->get<bool>();
  }

  const json* optObject(const char* key) const {
    const json* v = find(key);
    if (v && !v->is_object()) throw bad(key, "is not an object");
    return v;
  }
  const json* optList(const char* key) const {
    const json* v = find(key);
    if (v && !v->is_array()) throw bad(key, "is not a list");
    return v;
  }
  const json& list(const char* key) const {
    const json* v = optList(key);
    if (!v) throw bad(key, "is missing");
    return *v;
  }

  std::string pathOf(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
  BadField bad(const char* key, std::string problem) const { return {pathOf(key), std::move(problem)}; }

  static std::optional<int64_t> wholeOf(const json& v) {
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
      // The host's JSON writer may give a whole number as a real (2.0).
      const double d = v.get<double>();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kExactReal) return static_cast<int64_t>(d);
    }
    return std::nullopt;
  }

 private:
  template <class T>
  T required(const char* key, std::optional<T> v) const {
    if (!v) throw bad(key, "is missing");
    return std::move(*v);
  }

  const json& object_;
  std::string path_;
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
    out.emplace_back(list[i], path);
  }
  return out;
}

void reject(int operation, const char* name, const BadField& bad) {
  ERROR("onData rejected operation " + std::to_string(operation) + " (" + name + "): " + bad.field + " " + bad.problem);
}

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
    const std::optional<int64_t> type = code ? Fields::wholeOf(*code) : std::nullopt;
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
    const Fields info(json, "extInfo");
    appId = info.optWhole("appId");
    selfUid = info.whole("selfUid");
    playerId = info.whole("playerId");
    gameRoomId = info.unsignedWhole("gameRoomId");
    gameType = info.optCode("gameType");
    chickBornInterval = info.number("chickBornInterval");
    if (chickBornInterval < 0) throw info.bad("chickBornInterval", "is not a time of 0 or more seconds");
    if (const nlohmann::json* table = info.optObject("flockSpeed")) {
      // Only the four bands are read; a missing band keeps its default.
      const Fields bands(*table, info.pathOf("flockSpeed"));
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
          auto size = Fields::wholeOf((*types)[i]);
          if (!size || *size < std::numeric_limits<int>::min() || *size > std::numeric_limits<int>::max())
            throw BadField{elementPath(p.pathOf("myNextChickType"), i), "is not a size code"};
          sizes.push_back(static_cast<int>(*size));
        }
        player.myNextChickType = std::move(sizes);
      }
      // The own side's countdown starts from the time already waited.
      const std::optional<double> waitTime = p.optNumber("waitTime");
      if (!waitTime && player.myNextChickType && player.playerType == PlayerType::FRIEND)
        throw p.bad("waitTime", "is missing");
      player.waitTime = waitTime.value_or(0);
      players.push_back(std::move(player));
    }
  } catch (const BadField& bad) {
    reject(OpType::OP_START_GAME, "gameStart", bad);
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
    const Fields info(json, "extInfo");
    // Only 0 ends the match without a result; any other value, of any kind, is a result (one that
    // is no whole number passes as none).
    if (const nlohmann::json* stats = info.find("gameStats")) gameStats = Fields::wholeOf(*stats);
    win = info.optFlag("win").value_or(false);
  } catch (const BadField& bad) {
    reject(OpType::OP_END_GAME, "gameEnd", bad);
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
    const Fields info(json, "extInfo");
    for (const Fields& u : objectsOf(info, "playerInfos", info.list("playerInfos")))
      users.push_back({u.code("playerType"), u.optCode("playerPosType"), u.text("nickName"), u.optCode("sex"),
                       u.optCode("imageType"), u.optText("defaultAvatar"), u.optText("avatar")});
  } catch (const BadField& bad) {
    reject(OpType::OP_REFRESH_USER, "refreshUserInfo", bad);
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
    reject(OpType::OP_GAME_GUIDE, "gameGuide", bad);
    return;
  }
  logicController->initGameGuide(json.is_null() ? empty : json);
}

void loadGameController() {
  game::entryModules().newGameController = [] { return std::make_shared<GameController>(); };
}
