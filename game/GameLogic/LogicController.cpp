/*
 * Runs a match from the own player's seat: taps, frame time and server messages go in, and view
 * calls, requests and host sounds come out. A server message is decoded, checked in full and only
 * then applied to the waiting queue, the blood and the simulations in trackChickenMap, which
 * report back through callbacks. Requests and the push listener are wrapped by guard, which ties
 * them to match_, so initGameConfigInfo and reset cut off what was sent before them.
 * canReciveRequest tells whether a match is live, and selfWaitTime tells whether the next chick is
 * ready. While curGuidePartNum is above 0, taps and births drive a scripted tutorial instead.
 * initGameConfigInfo has to run before initWaitChicken, which works out its times from the
 * interval set there.
 */
#include "game/GameLogic/LogicController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/base/utils.h"
#include "common/core/utility.h"
#include "game/Bean/ChickenInfo.h"
#include "game/Bean/GameConstants.h"
#include "game/GameLogic/ProtoMetaConstants.h"
#include "game/GameLogic/WholeNumber.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/json_reader.h"

namespace {

using nlohmann::json;
using GameConstants::ChickSize;
using GameConstants::GameType;
using GameConstants::HostOpType;
using GameConstants::PlayerId;
using GameConstants::PlayerPosType;
using GameConstants::PlayerType;
using Key = ProtoMetalConstants::AgreementKey;

// Track ids run from 1 to this number, not from 0. The same bound serves taps, the track named in
// an answer and the keys "1" to "5" of a full status.
constexpr int kTrackCount = 5;
// Chick numbers are uint32 on the wire; the queue counts on from them without overflow.
constexpr int64_t kChickNumMax = std::numeric_limits<uint32_t>::max();

// The answer as a JSON object; nothing for a failed task (the host's affair, not an error) and,
// logged, for an answer that is not a JSON object (nesting deeper than the bounded reader takes
// included).
std::optional<json> decodeAnswer(std::string_view name, bool is_success, const std::optional<std::string>& text) {
  // The failure flag is looked at before the text, so a failed task leaves only a debug line,
  // whatever text came with it.
  if (!is_success) {
    debug_log("%s answer failed", name);
    return std::nullopt;
  }
  if (!text) {
    ERROR(std::string(name) + " answer dropped: no answer text");
    return std::nullopt;
  }
  // Through the bounded reader; the error line says why, never what the answer held.
  std::string why;
  std::optional<json> answer = platform::jsonreader::read(*text, &why);
  if (!answer) {
    ERROR(std::string(name) + " answer dropped: not JSON: " + why);
    return std::nullopt;
  }
  if (!answer->is_object()) {
    ERROR(std::string(name) + " answer dropped: not a JSON object: it is " + platform::jsonreader::kindOf(*answer));
    return std::nullopt;
  }
  return answer;
}

// Absent and Bad are kept apart because callers treat them differently: a place answer without a
// result code goes on, while one with an unreadable code is dropped. The output is written only
// for Ok.
enum class Read { Absent, Ok, Bad };

// A whole number from 0 to max under the key (null counts as absent), by the rule of
// wholenumber::unsignedOf.
template <class T>
Read readWhole(const json& obj, std::string_view key, T& out, T max = std::numeric_limits<T>::max()) {
  // Only the two 64-bit types are allowed. A caller that wants an int reads an int64_t first and
  // narrows it after its own range check, as needTrack and needSize do.
  static_assert(std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>);
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return Read::Absent;
  const std::optional<uint64_t> v = wholenumber::unsignedOf(*it);
  // Compared as unsigned before the cast. For an int64_t, a value above 9223372036854775807 would
  // otherwise turn negative and slip past checks made later.
  if (!v || *v > static_cast<uint64_t>(max)) return Read::Bad;
  out = static_cast<T>(*v);
  return Read::Ok;
}

// A field the answer cannot do without: logs what is wrong with it.
template <class T>
bool needWhole(std::string_view name, const json& obj, std::string_view key, T& out,
               T max = std::numeric_limits<T>::max()) {
  // Ok and Absent return from inside the switch, so only Bad reaches the message below it. With
  // kChickNumMax as the limit, 4294967295 passes and 4294967296 is reported as out of range.
  switch (readWhole(obj, key, out, max)) {
    case Read::Ok:
      return true;
    case Read::Absent:
      ERROR(std::string(name) + " answer dropped: no \"" + std::string(key) + "\"");
      return false;
    case Read::Bad:
      break;
  }
  ERROR(std::string(name) + " answer dropped: \"" + std::string(key) + "\" is not a whole number from 0 to " +
        std::to_string(max));
  return false;
}

// Both 0 and 6 are whole numbers, yet neither is a track, hence the second check. trackId is
// written only on success, so the caller's value survives a refusal.
bool needTrack(std::string_view name, const json& obj, int& trackId) {
  int64_t v = 0;
  if (!needWhole(name, obj, Key::TRACK_TYPE, v)) return false;
  if (v < 1 || v > kTrackCount) {
    ERROR(std::string(name) + " answer dropped: \"trackType\" " + std::to_string(v) + " is not a track");
    return false;
  }
  trackId = static_cast<int>(v);
  return true;
}

bool needSize(std::string_view name, const json& obj, std::string_view key, int& size) {
  int64_t v = 0;
  // The limit makes the cast below lossless. The template argument has to be spelled out, because
  // v is an int64_t and the limit an int, and deduction from both would conflict.
  if (!needWhole<int64_t>(name, obj, key, v, std::numeric_limits<int>::max())) return false;
  size = static_cast<int>(v);
  return true;
}

// A list of size codes; logs and gives nothing when it is not one.
std::optional<std::vector<int>> readSizeList(std::string_view name, const json& obj, std::string_view key) {
  // One bad entry rejects the whole list, since dropping it would shift the numbers of the chicks
  // behind it. A missing or null list is an error, while an empty array is a valid list with no
  // chicks.
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_array()) {
    ERROR(std::string(name) + " answer dropped: \"" + std::string(key) + "\" is not a list");
    return std::nullopt;
  }
  std::vector<int> sizes;
  for (const json& v : *it) {
    const std::optional<uint64_t> size = wholenumber::unsignedOf(v);
    if (!size || *size > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      // A number is short enough to show; anything else is named by its kind only.
      ERROR(std::string(name) + " answer dropped: \"" + std::string(key) + "\" holds " +
            (v.is_number() ? v.dump() : std::string(platform::jsonreader::kindOf(v))) + ", not a size code");
      return std::nullopt;
    }
    sizes.push_back(static_cast<int>(*size));
  }
  return sizes;
}

// The record of the list whose owner and placement number are those given.
const json* findChickRecord(const json& chickStats, int64_t owner, int64_t placeRank) {
  // The first match wins. Entries that are not objects or have an unreadable owner or number are
  // passed over without a log line. The pointer returned points into the list, so the decoded
  // answer must outlive it and stay unchanged.
  for (const json& rec : chickStats) {
    int64_t o = 0, rank = 0;
    if (rec.is_object() && readWhole(rec, Key::OWNER, o) == Read::Ok &&
        readWhole(rec, Key::PLACE_RANK, rank) == Read::Ok && o == owner && rank == placeRank)
      return &rec;
  }
  return nullptr;
}

// Size 3, for example, gives {"chickenSize":3}.
std::string sizeData(int chickenSize) { return json{{"chickenSize", chickenSize}}.dump(); }

}  // namespace

// The born clock starts one second past the interval, outside the window update looks at, so no
// birth fires on its own. The request clock starts full, so the first placement is not throttled.
LogicController::LogicController()
    : chickBornInterval(UIGlobal.chick_born_defaul_interval),
      selfWaitTime(UIGlobal.chick_born_defaul_interval + 1),
      placeChickenRequestWaitTime(UIGlobal.chick_born_defaul_interval) {
  drawer.updateController(this);
}

LogicController::~LogicController() = default;

// Wraps an answer handler so that it runs only while this object exists and the match it was made
// in is still current. A request sent under match number 3 is dropped once reset has made the
// number 4. The name is kept as a view, so it must refer to storage that outlives the answer;
// callers pass string literals.
TaskCallback LogicController::guard(std::string_view name,
                                    std::function<void(bool, const std::optional<std::string>&)> fn) {
  std::weak_ptr<int> alive = alive_;
  return [this, alive, name, match = match_, fn = std::move(fn)](bool is_success,
                                                                 const std::optional<std::string>& result) {
    // Has to come before anything that reads a member: match_ belongs to the object, which may be
    // gone by the time the answer arrives. The weak pointer only tells whether it still exists and
    // does not keep it alive.
    if (alive.expired()) return;
    if (match != match_) {
      debug_log("%s answer dropped: it belongs to an earlier match", name);
      return;
    }
    fn(is_success, result);
  };
}

// ---- frame ------------------------------------------------------------------------------------

void LogicController::update(double def) {
  // The tracks and the request clock move only in a live match. The born clock below runs
  // regardless, because the tutorial does not set canReciveRequest and still needs a birth to get
  // from part 1 to part 2.
  if (canReciveRequest) {
    placeChickenRequestWaitTime += def;
    updateAllTrackChickenInfo(def);
  }
  selfWaitTime += def;
  // The window is one second wide and open at its end. With an interval of 5, a frame that takes
  // the clock from 4.98 to 5.01 fires the birth, and the event then moves the clock to 6, outside
  // the window. Anything from 5 up still counts as ready in clickTrackCB, so the chick can be
  // placed long after its birth.
  if (selfWaitTime >= chickBornInterval && selfWaitTime < chickBornInterval + 1) chickenBornEvent();
  updateGuide(def);
}

void LogicController::chickenBornEvent() {
  playSoundChickBorn();
  // Once per chick: the clock leaves the window and the chick stays born.
  selfWaitTime = chickBornInterval + 1;
  // The tutorial shares the clock and the sound but has no real queue, so it leaves before the
  // reservation is looked at.
  if (curGuidePartNum > 0) {
    guideBornEvent();
    return;
  }
  // Track 0 means that no track was reserved. Otherwise a tap made during the wait left its track
  // here, and the placement is sent now that the chick is ready.
  const int preplaced = waitChickenInfo.getTrackId();
  if (preplaced > 0) {
    placeChickenRequest(preplaced);
    waitChickenInfo.setTrackId(0);
    drawer.hideChickBeforehand();
  }
}

void LogicController::updateAllTrackChickenInfo(double def) {
  // By id snapshot: a callback may reach the map while the walk runs.
  std::vector<int> ids;
  for (const auto& [id, track] : trackChickenMap) ids.push_back(id);
  for (int id : ids) {
    auto it = trackChickenMap.find(id);
    // Looked up again for each id: a track erased during the walk is skipped, and one added
    // meanwhile waits for the next frame.
    if (it != trackChickenMap.end()) it->second->update(def);
  }
}

// ---- start of a match and the players -----------------------------------------------------------

void LogicController::initGameConfigInfo(std::optional<int64_t> appId, int64_t selfUid, int64_t playerId,
                                         uint64_t gameRoomId, std::optional<int> gameType,
                                         std::optional<json> flockSpeedTable, double interval) {
  // isfinite is needed for NaN, for which the comparison with 0 is false. The check stands before
  // the first change of state, so a refused call leaves the current match as it was. An interval
  // of 0 is accepted.
  if (!std::isfinite(interval) || interval < 0) {
    ERROR("initGameConfigInfo rejected: chickBornInterval=" + numberText(interval) + " is not a time");
    return;
  }
  debug_log("initGameConfigInfo selfUid=%s playerId=%s gameRoomId=%s chickBornInterval=%s", selfUid, playerId,
            std::to_string(gameRoomId), interval);
  // Has to come before the push listener is registered further down, because guard takes the
  // number at that moment. A listener made under the old number would drop each push of the new
  // match.
  ++match_;
  gameConfigInfo.setAppId(appId);
  gameConfigInfo.setSelfUid(selfUid);
  gameConfigInfo.setPlayerId(playerId);
  gameConfigInfo.setGameRoomId(gameRoomId);
  gameConfigInfo.setGameType(gameType);

  trackChickenMap.clear();
  // Each track is handed this table when it is created. As the old tracks were cleared just above,
  // none lives on with the earlier table.
  flockSpeed = std::move(flockSpeedTable);
  msLastTimeStamp = 0;
  lastChickenIdMap.clear();
  canReciveRequest = true;
  // Both sides start full, matching the bars drawn below. setPlayerScore can only lower these
  // values, so without this a low score from the last match would block the updates of the new
  // one.
  selfScore = 100;
  enemyScore = 100;
  curGuidePartNum = 0;
  guideChickenMoveTime = 0;
  chickBornInterval = interval;
  // Starts as ready but outside the born window: a tap can place a chick at once, with no birth
  // event. initWaitChicken may set the clock again for the own seat.
  selfWaitTime = interval + 1;
  placeChickenRequestWaitTime = UIGlobal.chick_born_defaul_interval;

  drawer.setGameVsType(gameType);
  playSoundChickBorn();
  // Registered anew for each match, since guard binds the listener to one match number.
  chickenOpponentOperationNotify();
  drawer.setWaitTime(chickBornInterval);
  drawer.showClickTrackGuide(true);
  drawer.setPlayerBloodVolume(PlayerType::FRIEND, 100);
  drawer.setPlayerBloodVolume(PlayerType::ENEMY, 100);
}

// Pushes and status entries are applied only to players whose side and seat gameConfigInfo can
// give, so the players have to be added here before the server's messages about them can take
// effect.
void LogicController::addGamePlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType,
                                        int playerPosType) {
  gameConfigInfo.addPlayerInfo(playerId, playerUid, playerType, playerPosType);
}

void LogicController::initWaitChicken(int playerType, int playerPosType, double waitTime, int64_t nextChickRank,
                                      const std::vector<int>& myNextChickType) {
  // waitTime is what remains until the birth and startTime what has already passed: with an
  // interval of 5 and 2 left to wait, the countdown is drawn from 3. Only the own seat, a friend
  // in 1V1 or 2V2 left, fills the queue; for the others only the panel is drawn.
  const double startTime = chickBornInterval - waitTime;
  // The whole list is queued; the panel has slots for the first few only, so the rest draws nothing.
  auto fillQueue = [&](size_t shownSlots) {
    // Emptied first, because a full status calls this again in the middle of a match. The first
    // number is stored as well, since the place answer checks its replenishing chick against it.
    waitChickenInfo.reset();
    waitChickenInfo.setFirstChickenId(nextChickRank);
    for (size_t i = 0; i < myNextChickType.size(); ++i) {
      // Numbers follow on from the first one: rank 7 with three sizes gives chicks 7, 8 and 9.
      // This has to agree with the server's count, because the number is sent with the placement
      // and looked for in the answer.
      const int64_t number = nextChickRank + static_cast<int64_t>(i);
      waitChickenInfo.addWaitChicken(number, ChickenInfo(PlayerType::FRIEND, number, PlayerType::FRIEND,
                                                         myNextChickType[i], 0, 0, 0));
    }
    // The smaller of the two counts keeps a short list from being read past its end, and an empty
    // list draws nothing. Panel slots count from 1 and the list from 0.
    for (size_t i = 0; i < std::min(shownSlots, myNextChickType.size()); ++i) {
      drawer.setWaitChicken(PlayerType::FRIEND, static_cast<int>(i) + 1, myNextChickType[i]);
      if (i == 0) drawer.setWaitChickenCount(1, myNextChickType[i], startTime);
    }
  };

  if (playerType == PlayerType::FRIEND) {
    switch (playerPosType) {
      case PlayerPosType::PLAYER_POS_1V1:
        // A chick is born at once, whatever the wait says.
        selfWaitTime = chickBornInterval + 1;
        fillQueue(3);
        return;
      case PlayerPosType::PLAYER_POS_2V2_LEFT:
        // With an interval of 5 and 2 left to wait the clock starts at 3, so the birth fires two
        // seconds later. A wait of 0 puts it right at the start of the window, and the next short
        // frame fires the birth.
        selfWaitTime = chickBornInterval - waitTime;
        // Slot 3 belongs to the partner.
        fillQueue(2);
        return;
      case PlayerPosType::PLAYER_POS_2V2_RIGHT:
        // The partner's chicks are placed by the partner, so they are drawn in slot 3 and never
        // enter the queue here.
        if (myNextChickType.empty()) return;
        drawer.setWaitChicken(PlayerType::FRIEND, 3, myNextChickType.front());
        drawer.setWaitChickenCount(3, myNextChickType.front(), startTime);
        return;
      default:
        return;
    }
  }
  // Of an opponent only the next chick is shown, without a countdown: slot 1 for 1V1 or the left
  // seat, slot 2 for the right seat.
  if (myNextChickType.empty()) return;
  switch (playerPosType) {
    case PlayerPosType::PLAYER_POS_1V1:
    case PlayerPosType::PLAYER_POS_2V2_LEFT:
      drawer.setWaitChicken(PlayerType::ENEMY, 1, myNextChickType.front());
      return;
    case PlayerPosType::PLAYER_POS_2V2_RIGHT:
      drawer.setWaitChicken(PlayerType::ENEMY, 2, myNextChickType.front());
      return;
    default:
      return;
  }
}

void LogicController::initUserInfo(int playerType, std::optional<int> playerPos, const std::string& nickName,
                                   std::optional<int> gender, std::optional<int> imageType,
                                   const std::optional<std::string>& defImage, const std::optional<std::string>& path) {
  drawer.setPlayerNickName(playerType, playerPos, nickName);
  drawer.setGender(playerType, playerPos, gender);
  drawer.setPlayerAvatar(playerType, playerPos, imageType, defImage, path);
}

// ---- taps and placing ---------------------------------------------------------------------------

void LogicController::clickTrackCB(int clickTrackId) {
  if (clickTrackId < 1 || clickTrackId > kTrackCount) {
    ERROR("clickTrackCB ignored: clickTrackId=" + std::to_string(clickTrackId) + " is not a track");
    return;
  }
  debug_log("clickTrackCB clickTrackId=%s", clickTrackId);
  // During the tutorial the queue and the tracks play no part, so the tap goes to the script alone
  // and no request can be sent.
  if (curGuidePartNum > 0) {
    checkGuideClickTrack(clickTrackId);
    return;
  }
  drawer.showTrackShine(clickTrackId);
  // Looked up after the shine, so a tap on a track is seen to be taken even when no chick is
  // waiting.
  const ChickenInfo* first = waitChickenInfo.getFirstWaitChicken();
  if (first == nullptr) return;
  if (!checkCanPlaceChicken(clickTrackId, *first)) {
    drawer.forbid(PlayerType::FRIEND, clickTrackId);
    return;
  }
  // Ready chicks go to the server at once. Before that the tap can only reserve the track, and
  // chickenBornEvent sends the placement at the birth.
  if (selfWaitTime >= chickBornInterval) {
    placeChickenRequest(clickTrackId);
    return;
  }
  // A track without a simulation can be reserved freely, otherwise the track decides. There is a
  // single reservation, so a later tap during the same wait replaces the earlier one. If the track
  // says no, the tap leaves nothing but its shine.
  auto it = trackChickenMap.find(clickTrackId);
  if (it == trackChickenMap.end() || it->second->checkCanWaitPlaceChicken()) {
    waitChickenInfo.setTrackId(clickTrackId);
    drawer.showChickBeforehand(first->getChickenSize(), clickTrackId);
  }
}

// Required by IGameCallback, but placing goes by the press on a track, so the release changes
// nothing here.
void LogicController::clickScreenCB() {}

// A track enters the map with the first chick list it accepts. No entry therefore means there is
// nothing on it to object to the chick, and the placement is allowed.
bool LogicController::checkCanPlaceChicken(int clickTrackId, const ChickenInfo& chickenInfo) const {
  auto it = trackChickenMap.find(clickTrackId);
  if (it == trackChickenMap.end()) return true;
  return it->second->checkCanPlaceChicken(chickenInfo);
}

void LogicController::placeChickenRequest(int clickTrackId) {
  const ChickenInfo* first = waitChickenInfo.getFirstWaitChicken();
  if (first == nullptr) return;
  // The default born interval, whatever the match's own: at most one request open at a time.
  if (placeChickenRequestWaitTime < UIGlobal.chick_born_defaul_interval) {
    debug_log("placeChickenRequest throttled clickTrackId=%s", clickTrackId);
    return;
  }
  // Zeroed before the request goes out. Should the answer arrive inside the call, its handler
  // opens the throttle again, and zeroing afterwards would close it once more.
  placeChickenRequestWaitTime = 0;
  // Copied out, since the pointer leads into the queue, which can change before the answer comes.
  const int64_t number = first->getChickenId();
  const int size = first->getChickenSize();
  debug_log("placeChickenRequest clickTrackId=%s chickNum=%s chickType=%s", clickTrackId, number, size);
  // The chick stays at the head of the queue until the server confirms it. Its number travels with
  // the callback, so the answer is matched to the chick that was asked for and not to whichever is
  // first by then.
  protoHelper.placeChickenRequest(
      gameConfigInfo.getAppId(), gameConfigInfo.getSelfPlayerId(), gameConfigInfo.getGameRoomId(), size, clickTrackId,
      number, guard("placeChickenRequest", [this, number](bool ok, const std::optional<std::string>& result) {
        placeChickenRequestCB(number, ok, result);
      }));
}

// Applies a confirmed placement: the queue moves on by one, the chick is drawn, its track takes
// the server's list and the born clock starts over. On the earlier returns the queue is left
// alone, so the same chick can be tried again.
void LogicController::placeChickenRequestCB(int64_t requestedChickenId, bool is_success,
                                            const std::optional<std::string>& result) {
  static constexpr std::string_view name = "placeChickenRequest";
  // Any answer opens the throttle.
  placeChickenRequestWaitTime = UIGlobal.chick_born_defaul_interval;
  if (!canReciveRequest) {
    debug_log("placeChickenRequest answer dropped: the match is not live");
    return;
  }
  std::optional<json> answer = decodeAnswer(name, is_success, result);
  if (!answer) return;
  debug_log("placeChickenRequest answer=%s", *result);

  int64_t resCode = 0;
  // A missing code is fine, and codes other than the two handled below go on to the list too. Only
  // an unreadable one drops the answer.
  const Read code = readWhole(*answer, Key::RES_CODE, resCode);
  if (code == Read::Bad) {
    ERROR("placeChickenRequest answer dropped: \"resCode\" is not a whole number");
    return;
  }
  if (code == Read::Ok && resCode == 503) {
    // Nothing is mended here. The full status brings the queue numbers and the tracks, and its
    // handler puts them in place.
    quillmarGameStatusRequest();
    return;
  }
  if (code == Read::Ok && resCode == 522) {
    int track = 0;
    if (!needTrack(name, *answer, track)) return;
    drawer.forbid(PlayerType::FRIEND, track);
    return;
  }

  auto stats = answer->find(Key::CHICK_STATS);
  if (stats == answer->end() || stats->is_null()) return;
  // Stays 0 when the field is missing, and 0 is ignored below just like a number that does not
  // fit. With getFirstChickenId() at 7, only 10 is taken.
  int64_t replenishNum = 0;
  const Read rep = readWhole(*answer, Key::REP_CHICK_NUM, replenishNum, kChickNumMax);
  if (rep == Read::Bad) {
    ERROR("placeChickenRequest answer dropped: \"replenishChickNum\" is not a chick number");
    return;
  }
  // Only the number right after the queue's third chick fits the queue.
  if (rep != Read::Ok || replenishNum == 0 || replenishNum != waitChickenInfo.getFirstChickenId() + 3) {
    debug_log("placeChickenRequest answer ignored: replenishChickNum does not fit the queue");
    return;
  }
  const std::optional<int64_t> self = gameConfigInfo.getSelfPlayerId();
  if (!stats->is_array() || !self) {
    if (!stats->is_array()) ERROR("placeChickenRequest answer dropped: \"chickStats\" is not a list");
    return;
  }
  // Searched with the number remembered from the request. An answer that does not list the own
  // chick proves no placement, so nothing of it is applied.
  const json* placed = findChickRecord(*stats, *self, requestedChickenId);
  if (placed == nullptr) {
    debug_log("placeChickenRequest answer ignored: chick %s not listed", requestedChickenId);
    return;
  }
  // Everything the steps below read is checked first, so the answer is applied whole or not at all.
  int track = 0, replenishType = 0, size = 0;
  if (!needTrack(name, *answer, track) || !needSize(name, *answer, Key::REP_CHICK_TYPE, replenishType) ||
      !chickStatsFit(name, *stats) || !needSize(name, *placed, Key::CHICKEN_TYPE, size))
    return;
  // The wire carries thousandths: 1500 becomes 1.5. at and get throw on a missing field or one
  // that is not a number, so this line must stay behind the checks above, chickStatsFit among
  // them.
  const double speed = placed->at(Key::SPEED).get<double>() / 1000;

  // The new chick goes to the back before the placed one leaves the front: 7, 8, 9 becomes 8, 9,
  // 10. The slots are drawn from the queue after both steps.
  waitChickenInfo.addWaitChicken(replenishNum, ChickenInfo(PlayerType::FRIEND, replenishNum, PlayerType::FRIEND,
                                                           replenishType, 0, 0, 0));
  waitChickenInfo.removeFirstWaitChicken();
  auto sizeOf = [](const ChickenInfo* chick) {
    return chick ? std::optional<int>(chick->getChickenSize()) : std::nullopt;
  };
  // A queue shorter than three leaves the missing slots as they are.
  const std::optional<int> first = sizeOf(waitChickenInfo.getFirstWaitChicken());
  const std::optional<int> second = sizeOf(waitChickenInfo.getSecondWaitChicken());
  const std::optional<int> third = sizeOf(waitChickenInfo.getThirdWaitChicken());
  if (first) drawer.setWaitChicken(PlayerType::FRIEND, 1, *first);
  if (second) drawer.setWaitChicken(PlayerType::FRIEND, 2, *second);
  // In 2V2 slot 3 shows the partner's next chick.
  if (third && gameConfigInfo.getGameType() == GameType::GAME_1V1) drawer.setWaitChicken(PlayerType::FRIEND, 3, *third);
  // The chick is born on the view before the track reads the list, because the track's callbacks
  // address it by this id. The plain number serves as the id, since getRealChickenId adds nothing
  // for the own seat.
  placeChicken(PlayerType::FRIEND, requestedChickenId, track, speed, size);
  refreshTrackChickenInfo(track, *stats, PlayerType::FRIEND, requestedChickenId);
  if (first) drawer.setWaitChickenCount(1, *first, 0);
  // The wait for the next chick starts at the server's confirmation, not at the tap, so a refused
  // placement costs no waiting time.
  selfWaitTime = 0;
  playSoundPlaceChick(size);
  drawer.showClickTrackGuide(false);
}

// Touches the view only; the simulation learns of the chick through refreshTrackChickenInfo, which
// callers run right after. The sign of the speed is the walking direction, and opponents are
// passed in with a negative one.
void LogicController::placeChicken(int playerType, int64_t chickId, int clickTrackId, double chickenSpeed,
                                   int chickSize) {
  drawer.chickenBorn(chickId, chickenSpeed, playerType, chickSize, clickTrackId);
  drawer.showBornShine(playerType, clickTrackId);
}

// ---- tracks -------------------------------------------------------------------------------------

bool LogicController::chickStatsFit(std::string_view answer, const json& chickStats) const {
  // The track's own check, with the ids the tracks are given, so a list passed here is taken there.
  if (TrackChickenInfo::checkChickStats(chickStats, [this](int64_t owner, int64_t number) {
        return getRealChickenIdByPlayerId(owner, number);
      }))
    return true;
  // Only the fact is logged here, with the name of the message. The callers then drop the message
  // before they have applied any part of it.
  ERROR(std::string(answer) + " answer dropped: a chick list does not fit");
  return false;
}

// Builds a simulation that reaches the screen, the server and the player table through callbacks
// alone. Those that need the track itself hold its raw pointer, which stays right when the
// unique_ptr moves into the map: the owner changes, the address does not.
std::unique_ptr<TrackChickenInfo> LogicController::makeTrackChickenInfo(int trackId) {
  auto track = std::make_unique<TrackChickenInfo>();
  TrackChickenInfo* info = track.get();
  info->initFlockSpeed(flockSpeed);
  // The same numbering as in chickStatsFit. If the two differed, a list could pass the check and
  // then be refused by the track.
  info->registerGetRealChickenIdCB(
      [this](int64_t owner, int64_t number) { return getRealChickenIdByPlayerId(owner, number); });
  info->registerGetPlayerTypeCB([this](int64_t owner) { return gameConfigInfo.getPlayerType(owner); });
  info->registerIsSelfPlayerACB([this] { return gameConfigInfo.isSelfPlayerASide(); });
  // The text on the track and the continuing deduction sound belong together and both hang on
  // showSound, while the emoji has its own flag.
  info->registerShowChickenEmotionOrSoundCB([this, trackId](int64_t id, bool showEmotion, bool showSound) {
    if (showEmotion) drawer.showChickenEmoji(id);
    if (showSound) {
      drawer.showTrackText(trackId);
      playSoundChickDeductionContinue();
    }
  });
  // A chick that arrives does not lower the blood by itself. It only makes the controller ask for
  // the score, and the bars follow the server's answer.
  info->registerCheckChickenReachTargetCB([this](int64_t) { chickenScoreRequest(); });
  // Clears the reservation only if it lies on this track; a chick reserved for another track
  // stays.
  info->registerCancelWaitChickenCB([this, trackId] {
    if (waitChickenInfo.getTrackId() != trackId) return;
    waitChickenInfo.setTrackId(0);
    drawer.hideChickBeforehand();
  });
  info->registerHideChickenCB([this](int64_t id) { drawer.hideChicken(id); });
  // A chick that is no longer in the track is hidden, not moved, and its emotion is left alone.
  info->registerRefreshChickenPositionCB([this, trackId](const ChickenInfo& chick, bool isRefreshEmotion,
                                                         bool isHead) {
    if (!chick.isChickenInTrack()) {
      drawer.hideChicken(chick.getChickenId());
      return;
    }
    refreshChickenPosition(trackId, chick);
    if (isRefreshEmotion) changeChickenEmotion(chick.getChickenId(), isHead);
  });
  // One hit can change the speed of the whole flock, so the new speeds are passed on before the
  // effect is shown. The collision is drawn on the chick that ran in, the weights on the head of
  // the flock.
  info->registerSelfImpactFlockCB(
      [this, info](const ChickenInfo& chick, int64_t headId, bool showVS, int selfWeight, int enemyWeight) {
        changeFlockChickenSpeed(*info);
        drawer.showChickenCollide(chick.getChickenId(), true);
        if (showVS) drawer.showWeightVS(headId, selfWeight, enemyWeight);
        playSoundQuillmar(chick.getChickenSize());
      });
  info->registerSelfImpactEnemyCB([this, info](const ChickenInfo& selfChick, const ChickenInfo& enemyChick) {
    changeFlockChickenSpeed(*info);
    drawer.chickenFight(selfChick.getChickenId(), true);
    drawer.chickenFight(enemyChick.getChickenId(), true);
    playSoundQuillmar(selfChick.getChickenSize());
  });
  // Works like the own chick's impact, but gets ids instead of the chick and sends no sound.
  info->registerEnemyImpactFlockCB(
      [this, info](int64_t chickenId, int64_t headId, bool showVS, int selfWeight, int enemyWeight) {
        changeFlockChickenSpeed(*info);
        drawer.showChickenCollide(chickenId, true);
        if (showVS) drawer.showWeightVS(headId, selfWeight, enemyWeight);
      });
  return track;
}

void LogicController::refreshTrackChickenInfo(int trackId, const json& chickStats, int playerType,
                                              int64_t placeChickenId) {
  // A known track takes the list itself. The first list for a track creates its simulation below,
  // so the map holds only tracks that have had chicks reported.
  auto it = trackChickenMap.find(trackId);
  if (it != trackChickenMap.end()) {
    it->second->refreshTrackChickenInfo(chickStats, playerType, placeChickenId);
    return;
  }
  std::unique_ptr<TrackChickenInfo> track = makeTrackChickenInfo(trackId);
  // A list the track refuses leaves no simulation behind.
  TrackChickenInfo* info = track.get();
  // The track joins the map before it reads the list, so whatever its callbacks lead to during the
  // reading finds it there.
  auto [slot, inserted] = trackChickenMap.emplace(trackId, std::move(track));
  if (!info->refreshTrackChickenInfo(chickStats, playerType, placeChickenId) && inserted)
    trackChickenMap.erase(slot);
}

void LogicController::refreshChickenPosition(int trackId, const ChickenInfo& chicken) {
  drawer.setChickenPosition(chicken.getChickenId(), chicken.getDirectionSpeed(), chicken.getChickenType(),
                            chicken.getChickenSize(), trackId, chicken.getHeadPosToBornPlace());
}

void LogicController::changeFlockChickenSpeed(const TrackChickenInfo& trackChickenInfo) {
  const ChickenList& flock = trackChickenInfo.getFlockChickenList();
  // The list can be unset, which is not the same as empty, and must be tested before it is
  // dereferenced.
  if (!flock) return;
  for (const auto& [id, chick] : *flock) drawer.setChickenSpeed(chick.getChickenId(), chick.getDirectionSpeed());
}

// The head of a group is shown fighting and the others colliding, both without smoke. Smoke is
// left to the moment of impact.
void LogicController::changeChickenEmotion(int64_t chickenId, bool isHead) {
  if (isHead)
    drawer.chickenFight(chickenId, false);
  else
    drawer.showChickenCollide(chickenId, false);
}

// Sets the speeds on the view to 0 and leaves the simulations as they are. They stand still
// because reset has already cleared canReciveRequest, which keeps update from moving them.
void LogicController::stopAllTracKChickenPosition() {
  for (const auto& [trackId, track] : trackChickenMap) {
    for (const ChickenList* list :
         {&track->getFlockChickenList(), &track->getSelfChickenList(), &track->getEnemyChickenList()}) {
      if (!*list) continue;
      for (const auto& [id, chick] : **list) drawer.setChickenSpeed(chick.getChickenId(), 0);
    }
  }
}

// ---- real ids -----------------------------------------------------------------------------------

int64_t LogicController::getRealChickenId(int playerType, int playerPosType, int64_t chickenId) const {
  // Players count their chicks separately, so an offset per seat keeps equal numbers apart: chick
  // 12 stays 12 for the own player, is 1012 for the partner or a 1V1 opponent, and 2012 or 3012
  // for the 2V2 opponents. The two uses of 1000 do not meet, as there is no partner in 1V1. The
  // ids are distinct for numbers below 1000.
  if (playerType == PlayerType::FRIEND) {
    return playerPosType == PlayerPosType::PLAYER_POS_2V2_RIGHT ? chickenId + 1000 : chickenId;
  }
  switch (playerPosType) {
    case PlayerPosType::PLAYER_POS_1V1: return chickenId + 1000;
    case PlayerPosType::PLAYER_POS_2V2_LEFT: return chickenId + 2000;
    case PlayerPosType::PLAYER_POS_2V2_RIGHT: return chickenId + 3000;
    default: return chickenId;
  }
}

int64_t LogicController::getRealChickenIdByPlayerId(int64_t playerId, int64_t chickenId) const {
  const std::optional<int> side = gameConfigInfo.getPlayerType(playerId);
  const std::optional<int> seat = gameConfigInfo.getPlayerPosType(playerId);
  // A player without a known side and seat keeps the plain number.
  if (!side || !seat) return chickenId;
  return getRealChickenId(*side, *seat, chickenId);
}

// ---- scores and blood ---------------------------------------------------------------------------

void LogicController::chickenScoreRequest() {
  protoHelper.quillmarScoreRequest(
      gameConfigInfo.getAppId(), gameConfigInfo.getGameRoomId(),
      guard("chickenScoreRequest",
            [this](bool ok, const std::optional<std::string>& result) { chickenScoreRequestCB(ok, result); }));
}

// Several score requests can be open at once, one for each chick that arrived, and their answers
// may overtake each other. The server's time stamp decides which of them still counts.
void LogicController::chickenScoreRequestCB(bool is_success, const std::optional<std::string>& result) {
  static constexpr std::string_view name = "chickenScoreRequest";
  if (!canReciveRequest) {
    debug_log("chickenScoreRequest answer dropped: the match is not live");
    return;
  }
  std::optional<json> answer = decodeAnswer(name, is_success, result);
  if (!answer) return;
  // The server's time is 64-bit: every digit of it counts.
  uint64_t stamp = 0;
  int64_t scoreA = 0, scoreB = 0;
  if (!needWhole(name, *answer, Key::MS_TIME_STAMP, stamp) || !needWhole(name, *answer, Key::PLAYER_A_SCORE, scoreA) ||
      !needWhole(name, *answer, Key::PLAYER_B_SCORE, scoreB))
    return;
  // With 2000 as the last stamp, 1500 is dropped, while a second 2000 is taken. The repeat does no
  // harm, because setPlayerScore ignores a score that is not lower.
  if (stamp > 0 && msLastTimeStamp > stamp) {
    debug_log("chickenScoreRequest answer dropped: msTimeStamp=%s older than %s", std::to_string(stamp),
              std::to_string(msLastTimeStamp));
    return;
  }
  // A stamp of 0 is never stale and sets the last one back.
  msLastTimeStamp = stamp;
  setPlayerScore(PlayerId::PLAYER_A, scoreA, true);
  setPlayerScore(PlayerId::PLAYER_B, scoreB, true);
}

// Blood belongs to a side, not to a player: scores of the own player and the partner both act on
// selfScore, and whoever is not a friend counts as the enemy. With 40 left, a score of 35 is
// applied, while 40 or 60 changes nothing and plays no sound.
void LogicController::setPlayerScore(int64_t playerId, int64_t score, bool needAnimation) {
  const bool own = gameConfigInfo.getPlayerType(playerId) == PlayerType::FRIEND;
  int64_t& blood = own ? selfScore : enemyScore;
  // Blood only falls.
  if (score >= blood) return;
  blood = score;
  const int side = own ? PlayerType::FRIEND : PlayerType::ENEMY;
  playSoundChickDeduction(own ? 0 : 1);
  // The cast cannot lose anything: the score is below the blood, which starts at 100 and only
  // falls, and the readers let no negative score through.
  const int volume = static_cast<int>(score);
  if (needAnimation)
    drawer.changePlayerBloodVolume(side, volume);
  else
    drawer.setPlayerBloodVolume(side, volume);
  // A score of 19 shows the warning, 20 does not.
  if (score < 20) drawer.showBloodWarn(side, true);
}

// ---- the other players' placements --------------------------------------------------------------

void LogicController::chickenOpponentOperationNotify() {
  protoHelper.quillmarOpponentOperationNotify(guard(
      "chickenOpponentOperationNotify",
      [this](bool ok, const std::optional<std::string>& result) { chickenOpponentOperationNotifyCB(ok, result); }));
}

// Applies a chick placed by somebody else. The sender is resolved from uid to player id to side
// and seat, and a push that fails at one of these steps is ignored, because neither the real id
// nor the panel slot can be found without them.
void LogicController::chickenOpponentOperationNotifyCB(bool is_success, const std::optional<std::string>& result) {
  static constexpr std::string_view name = "chickenOpponentOperationNotify";
  if (!canReciveRequest) {
    debug_log("chickenOpponentOperationNotify push dropped: the match is not live");
    return;
  }
  std::optional<json> push = decodeAnswer(name, is_success, result);
  if (!push) return;
  debug_log("chickenOpponentOperationNotify push=%s", *result);

  int64_t uid = 0;
  const Read uidRead = readWhole(*push, Key::OPPONENT_ID, uid);
  if (uidRead != Read::Ok) {
    if (uidRead == Read::Bad) ERROR("chickenOpponentOperationNotify answer dropped: \"opponentId\" is not a uid");
    return;
  }
  // The server may report the own placement here too. It is applied through the place answer, and
  // doing it twice would draw the chick twice.
  if (uid == gameConfigInfo.getSelfUid()) return;
  const std::optional<int64_t> placer = gameConfigInfo.getPlayerId(uid);
  if (!placer) return;
  const std::optional<int> side = gameConfigInfo.getPlayerType(*placer);
  const std::optional<int> seat = gameConfigInfo.getPlayerPosType(*placer);
  if (!side || !seat) return;
  auto stats = push->find(Key::CHICK_STATS);
  if (stats == push->end() || stats->is_null()) return;
  int64_t chickNum = 0;
  if (!needWhole(name, *push, Key::CHICK_NUM, chickNum, kChickNumMax)) return;
  // Chick numbers have to rise for each player. After 7, a push with 7 or 6 is a repeat or comes
  // late and is dropped, while 8 passes. A player's first push in a match has nothing to be
  // compared with.
  if (auto last = lastChickenIdMap.find(*placer); last != lastChickenIdMap.end() && chickNum <= last->second) {
    debug_log("chickenOpponentOperationNotify push dropped: chickNum=%s not above %s", chickNum, last->second);
    return;
  }
  const bool partner = *side == PlayerType::FRIEND;
  // The own player's placements come back through its place answer.
  if (partner && *seat != PlayerPosType::PLAYER_POS_2V2_RIGHT) return;
  if (!stats->is_array()) {
    ERROR("chickenOpponentOperationNotify answer dropped: \"chickStats\" is not a list");
    return;
  }
  const json* placed = findChickRecord(*stats, *placer, chickNum);
  if (placed == nullptr) return;
  int track = 0, nextSize = 0, size = 0;
  if (!needTrack(name, *push, track) || !needSize(name, *push, Key::NEXT_CHICK_TYPE, nextSize) ||
      !chickStatsFit(name, *stats) || !needSize(name, *placed, Key::CHICKEN_TYPE, size))
    return;
  const double speed = placed->at(Key::SPEED).get<double>() / 1000;
  const int64_t realId = getRealChickenId(*side, *seat, chickNum);
  // Noted only after the whole push has passed its checks, so a dropped push does not block a
  // later one with the same number.
  lastChickenIdMap[*placer] = chickNum;

  if (partner) {
    // The partner has slot 3 of the own panel, with a countdown from 0 of its own. The own queue
    // and selfWaitTime are not touched.
    drawer.setWaitChicken(PlayerType::FRIEND, 3, nextSize);
    placeChicken(PlayerType::FRIEND, realId, track, speed, size);
    refreshTrackChickenInfo(track, *stats, PlayerType::FRIEND, realId);
    drawer.setWaitChickenCount(3, nextSize, 0);
    playSoundPlaceChick(size);
    return;
  }
  const int slot = *seat == PlayerPosType::PLAYER_POS_2V2_RIGHT ? 2 : 1;
  drawer.setWaitChicken(PlayerType::ENEMY, slot, nextSize);
  // The opponent's chicks walk down the screen.
  placeChicken(PlayerType::ENEMY, realId, track, -speed, size);
  // Comes after the chick's birth on the view, as for the own chick, and gets the real id, the one
  // under which the view knows it.
  refreshTrackChickenInfo(track, *stats, PlayerType::ENEMY, realId);
}

// ---- full status --------------------------------------------------------------------------------

void LogicController::refreshGameStatus() { quillmarGameStatusRequest(); }

void LogicController::quillmarGameStatusRequest() {
  protoHelper.quillmarGameStatusRequest(
      gameConfigInfo.getAppId(), gameConfigInfo.getGameRoomId(),
      guard("quillmarGameStatusRequest",
            [this](bool ok, const std::optional<std::string>& result) { quillmarGameStatusRequestCB(ok, result); }));
}

void LogicController::quillmarGameStatusRequestCB(bool is_success, const std::optional<std::string>& result) {
  static constexpr std::string_view name = "quillmarGameStatusRequest";
  if (!canReciveRequest) {
    debug_log("quillmarGameStatusRequest answer dropped: the match is not live");
    return;
  }
  std::optional<json> answer = decodeAnswer(name, is_success, result);
  if (!answer) return;
  debug_log("quillmarGameStatusRequest answer=%s", *result);

  // Holds one checked entry until the rest of the answer has been read. Applying entries as they
  // come would leave half a status behind when a later one is bad.
  struct PlayerStatus {
    int64_t playerId;
    int64_t score;
    int64_t nextChickRank;
    std::vector<int> nextTypes;
  };
  // The whole answer is read and checked before any of it is applied.
  std::vector<PlayerStatus> players;
  // A missing or null player list is allowed and leaves queues and blood alone, and gameStats
  // below is treated the same way for the tracks. A value of the wrong kind drops the whole
  // answer.
  if (auto infos = answer->find(Key::PLAYER_INFOS); infos != answer->end() && !infos->is_null()) {
    if (!infos->is_array()) {
      ERROR("quillmarGameStatusRequest answer dropped: \"playerInfos\" is not a list");
      return;
    }
    for (const json& info : *infos) {
      if (!info.is_object()) {
        ERROR("quillmarGameStatusRequest answer dropped: a \"playerInfos\" entry is not an object");
        return;
      }
      PlayerStatus p{};
      if (!needWhole(name, info, Key::PLAYER_ID, p.playerId) || !needWhole(name, info, Key::SCORE, p.score) ||
          !needWhole(name, info, Key::NEXT_CHICK_RANK, p.nextChickRank, kChickNumMax))
        return;
      std::optional<std::vector<int>> types = readSizeList(name, info, Key::MY_NEXT_CHICK_TYPE);
      if (!types) return;
      p.nextTypes = std::move(*types);
      players.push_back(std::move(p));
    }
  }
  // The pointers lead into answer, which lives to the end of the function and must not be changed
  // while they are in use.
  std::vector<std::pair<int, const json*>> tracks;
  if (auto stats = answer->find(Key::GAME_STATS); stats != answer->end() && !stats->is_null()) {
    if (!stats->is_object()) {
      ERROR("quillmarGameStatusRequest answer dropped: \"gameStats\" is not a map of tracks");
      return;
    }
    // Only the keys "1" to "5" are looked up, so others are ignored. A track that is missing or
    // null keeps the simulation it has.
    for (int trackId = 1; trackId <= kTrackCount; ++trackId) {
      auto list = stats->find(std::to_string(trackId));
      if (list == stats->end() || list->is_null()) continue;
      if (!chickStatsFit(name, *list)) return;
      tracks.emplace_back(trackId, &*list);
    }
  }

  for (const PlayerStatus& p : players) {
    const std::optional<int> side = gameConfigInfo.getPlayerType(p.playerId);
    const std::optional<int> seat = gameConfigInfo.getPlayerPosType(p.playerId);
    if (!side || !seat) continue;
    // Drawn without the animation, since this catches up with the server and shows no fresh hit.
    // The blood can still only fall.
    setPlayerScore(p.playerId, p.score, false);
    // The wait is passed as 0, so the own next chick counts as ready: in 1V1 at once without a
    // birth event, on the left 2V2 seat with the birth on the next short frame.
    initWaitChicken(*side, *seat, 0, p.nextChickRank, p.nextTypes);
  }
  // Player type and chick id are both 0, because no single placement stands behind this refresh,
  // unlike a place answer or a push.
  for (const auto& [trackId, list] : tracks) refreshTrackChickenInfo(trackId, *list, 0, 0);
}

// ---- end of a match -----------------------------------------------------------------------------

void LogicController::reset(std::optional<int64_t> gameStats, bool win) {
  debug_log("reset gameStats=%s win=%s", gameStats, win);
  protoHelper.reset();
  // From here on guard drops the answers still on their way. Clearing canReciveRequest next stops
  // the tracks and makes the handlers turn away what reaches them.
  ++match_;
  canReciveRequest = false;
  selfWaitTime = chickBornInterval + 1;
  waitChickenInfo.setTrackId(0);
  gameConfigInfo.reset();
  // Only a given 0 wipes the screen. Another value, or none at all, keeps the final picture: the
  // loser's bar goes to 0 and the chicks stop where they are.
  if (gameStats && *gameStats == 0) {
    drawer.reset();
    return;
  }
  drawer.setPlayerBloodVolume(win ? PlayerType::ENEMY : PlayerType::FRIEND, 0);
  // Needs the tracks to be still in the map, which is why they are not cleared here but at the
  // next initGameConfigInfo.
  stopAllTracKChickenPosition();
}

// ---- the tutorial -------------------------------------------------------------------------------

void LogicController::initGameGuide(const json& info) {
  // Any code but "en", absence included, plays the Indonesian tutorial: the screen decides.
  std::optional<std::string> language;
  if (info.is_object()) {
    auto it = info.find("language");
    if (it != info.end() && it->is_string()) language = it->get<std::string>();
  }
  drawer.setGameVsType(GameType::GAME_1V1);
  drawer.setGuideLanguage(language);
  drawer.showGuidePart(1);
  // From now on taps and births go to the script. Part 1 gives way to 2 at the first birth, 2 to 3
  // at a tap on track 4, 3 to 4 when chick 2 arrives, and the end of part 4 is reported to the
  // host.
  curGuidePartNum = 1;
  // Past the born window of the default interval: the first chick comes after part 1.
  selfWaitTime = UIGlobal.chick_born_defaul_interval + 1;
  // The tutorial draws its blood values straight to the bars and leaves selfScore and enemyScore
  // alone, as no server score is involved.
  drawer.setPlayerBloodVolume(PlayerType::FRIEND, 94);
  drawer.setPlayerBloodVolume(PlayerType::ENEMY, 100);
  drawer.setWaitChicken(PlayerType::FRIEND, 1, ChickSize::CHICK_SIZE_M);
  drawer.setWaitChicken(PlayerType::FRIEND, 2, ChickSize::CHICK_SIZE_L);
  drawer.setWaitChicken(PlayerType::FRIEND, 3, ChickSize::CHICK_SIZE_XL);
  drawer.setWaitChicken(PlayerType::ENEMY, 1, ChickSize::CHICK_SIZE_L);
}

void LogicController::guideFinishCB(int partNumber) {
  // Goes by the part being played, not by the number given.
  (void)partNumber;
  // The end of part 1 starts the born clock from 0, so the birth that opens part 2 comes one
  // interval later and in step with the countdown drawn here.
  if (curGuidePartNum == 1) {
    drawer.setWaitChickenCount(1, ChickSize::CHICK_SIZE_M, 0);
    selfWaitTime = 0;
  } else if (curGuidePartNum == 4) {
    drawer.clearGuide();
    app_invoker.sendData(HostOpType::OP_GAME_GUIDE_END, "");
  }
}

// Only the birth in part 1 moves the script on; the check keeps a later one from throwing it back
// to part 2.
void LogicController::guideBornEvent() {
  if (curGuidePartNum != 1) return;
  curGuidePartNum = 2;
  drawer.showGuidePart(2);
}

// Sets the scene for part 3, and only a tap on track 4 during part 2 does so. Chick 1 of the own
// side and 1001 of the enemy stand locked in a fight at speed 0, and the tapped chick 2 walks up
// behind them. 1001 is the enemy's chick 1 under the 1V1 offset of getRealChickenId.
void LogicController::checkGuideClickTrack(int clickTrackId) {
  if (curGuidePartNum != 2 || clickTrackId != 4) return;
  drawer.setChickenPosition(1, 0, PlayerType::FRIEND, ChickSize::CHICK_SIZE_S, 4, 15);
  drawer.setChickenPosition(1001, 0, PlayerType::ENEMY, ChickSize::CHICK_SIZE_S, 4, -3.5);
  drawer.chickenFight(1, true);
  drawer.chickenFight(1001, true);
  drawer.showClickTrackGuide(false);
  drawer.showTrackShine(4);
  drawer.setPlayerBloodVolume(PlayerType::ENEMY, 10);
  drawer.showBloodWarn(PlayerType::ENEMY, true);
  drawer.setWaitChicken(PlayerType::FRIEND, 1, ChickSize::CHICK_SIZE_L);
  drawer.setWaitChicken(PlayerType::FRIEND, 2, ChickSize::CHICK_SIZE_XL);
  drawer.setWaitChicken(PlayerType::FRIEND, 3, ChickSize::CHICK_SIZE_S);
  // Part 3 is timed from this moment, so the counter starts over before updateGuide begins to add
  // to it.
  guideChickenMoveTime = 0;
  playSoundPlaceChick(ChickSize::CHICK_SIZE_M);
  placeChicken(PlayerType::FRIEND, 2, 4, 2, ChickSize::CHICK_SIZE_M);
  curGuidePartNum = 3;
  drawer.showGuidePart(3);
  app_invoker.sendData(HostOpType::OP_GAME_GUIDE_PLACE_CHICKEN, "");
}

void LogicController::updateGuide(double def) {
  if (curGuidePartNum != 3) return;
  guideChickenMoveTime += def;
  // Fires once, seven seconds into part 3: setting the counter to 8 takes it out of the window.
  // The three chicks then share the speed 1.6. It is positive, the own side's direction, so the
  // enemy chick 1001 is pushed back.
  if (guideChickenMoveTime >= 7 && guideChickenMoveTime < 8) {
    guideChickenMoveTime = 8;
    drawer.setChickenSpeed(1, 1.6);
    drawer.setChickenSpeed(2, 1.6);
    drawer.setChickenSpeed(1001, 1.6);
    drawer.showChickenCollide(2, true);
    playSoundQuillmar(ChickSize::CHICK_SIZE_M);
  }
}

void LogicController::reachTargetCB(int64_t chickenId) {
  // Outside part 3 the view's report is ignored, because in a match the arrival comes from the
  // track simulation, which asks for the score.
  if (curGuidePartNum != 3) return;
  // The enemy's bar, drawn at 10 when part 3 began, falls to 4 with chick 1 and to 0 with chick 2,
  // which also opens part 4. The arrival of 1001 changes nothing.
  if (chickenId == 1) {
    playSoundChickDeduction(1);
    drawer.changePlayerBloodVolume(PlayerType::ENEMY, 4);
  } else if (chickenId == 2) {
    playSoundChickDeduction(1);
    drawer.changePlayerBloodVolume(PlayerType::ENEMY, 0);
    curGuidePartNum = 4;
    drawer.showGuidePart(4);
  }
}

// Not needed here, since the clocks of this class add up the frame time given to update.
void LogicController::timerHandle(double) {}

// ---- sounds -------------------------------------------------------------------------------------

void LogicController::playSoundButton() { app_invoker.sendData(HostOpType::OP_SOUND_BUTTON, ""); }

void LogicController::playSoundChickBorn() { app_invoker.sendData(HostOpType::OP_SOUND_CHICK_BORN, ""); }

void LogicController::playSoundPlaceChick(int chickenSize) {
  app_invoker.sendData(HostOpType::OP_SOUND_PLACE_CHICKEN, sizeData(chickenSize));
}

void LogicController::playSoundQuillmar(int chickenSize) {
  app_invoker.sendData(HostOpType::OP_SOUND_QUILLMAR, sizeData(chickenSize));
}

// The code 0 stands for a loss on the own side and 1 for one on the enemy's, as setPlayerScore
// passes them. The tutorial uses only 1.
void LogicController::playSoundChickDeduction(int player) {
  app_invoker.sendData(HostOpType::OP_SOUND_SCORE_DEDUCTION, json{{"player", player}}.dump());
}

void LogicController::playSoundChickDeductionContinue() {
  app_invoker.sendData(HostOpType::OP_SOUND_SCORE_DEDUCTION_CONTINUE, "");
}
