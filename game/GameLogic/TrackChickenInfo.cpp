/*
 * Moves the chicks of one track and settles their contacts. Positions run from 0 at the own end to
 * trackEnd(); own chicks count as over at the far end, opponent chicks at 0. Chicks are loose, in
 * one list per side, until two opponents meet; then they form a flock whose weight difference sets
 * its direction and speed. update() moves everything and then looks for contacts, while
 * refreshTrackChickenInfo replaces the local state with a checked server list. Callbacks may
 * change the lists, so the walks copy ids first and look up their place again afterwards.
 */
#include "game/GameLogic/TrackChickenInfo.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "common/core/utility.h"
#include "game/Bean/GameConstants.h"
#include "game/GameLogic/WholeNumber.h"
#include "game/GameRender/UIGlobal.h"

using GameConstants::ChickType;
using GameConstants::PlayerType;
using nlohmann::json;

namespace {

constexpr uint64_t kUint8Max = 255;
constexpr uint64_t kUint32Max = std::numeric_limits<uint32_t>::max();
// Bounds the size code, which is cast to int after the check.
constexpr uint64_t kIntMax = static_cast<uint64_t>(std::numeric_limits<int>::max());

double trackEnd() { return UIGlobal.track_design_height; }

}  // namespace

// One record of the server's chick list, checked and turned into this client's axis.
struct TrackChickenInfo::ServerChick {
  // The defaults are overwritten during decoding. speed and headPos hold thousandths until
  // decodeChickStats has checked the whole record, and side is filled in only by
  // refreshTrackChickenInfo.
  int64_t owner = 0;
  int64_t placeRank = 0;
  int chickenType = 0;  // size code
  int direction = 0;
  double speed = 0;
  double headPos = 0;
  bool isFlock = false;
  int64_t chickenId = 0;
  int side = PlayerType::FRIEND;
};

TrackChickenInfo::TrackChickenInfo() { resetFlockChickenListInfo(); }

// Reads the speed for each weight band in thousandths, so {"30": 1500} sets flock30Speed to 1.5.
// Each key stands alone: a missing or bad one leaves its speed as it was and the others are still
// read. No table, or a null one, changes nothing and logs nothing.
void TrackChickenInfo::initFlockSpeed(const std::optional<json>& table) {
  if (!table || table->is_null()) return;
  if (!table->is_object()) {
    WARNING("initFlockSpeed ignores flockSpeed: not an object");
    return;
  }
  const struct {
    const char* key;
    double* speed;
  } bands[] = {{"10", &flock10Speed}, {"30", &flock30Speed}, {"60", &flock60Speed}, {"80", &flock80Speed}};
  for (const auto& band : bands) {
    auto it = table->find(band.key);
    if (it == table->end()) continue;
    // The type test has to come first, since get<double>() throws on a value that is not a number.
    if (!it->is_number() || it->get<double>() < 0) {
      WARNING(std::string("initFlockSpeed ignores key=") + band.key + ": not a number of 0 or more");
      continue;
    }
    *band.speed = it->get<double>() / 1000;
  }
}

// The edges start at the far extremes so that refreshTrackChickenInfo can narrow them chick by
// chick: own head and opponent foot search for a maximum from 0, opponent head and own foot for a
// minimum from trackEnd().
void TrackChickenInfo::resetFlockChickenListInfo() {
  flockSelfHeadPos = 0;
  flockEnemyHeadPos = trackEnd();
  flockSelfFootPos = trackEnd();
  flockEnemyFootPos = 0;
  flockSelfWeight = 0;
  flockEnemyWeight = 0;
  flockSpeed = 0;
  flockDirection = 0;
  flockSelfCount = 0;
  flockEnemyCount = 0;
  flockSelfHeadChickenId = 0;
  flockEnemyHeadChickenId = 0;
}

// Takes the weight difference of the two sides. Each bound belongs to the band above it: 9 gives
// 0, 10 gives flock10Speed, 45 gives flock30Speed and 80 gives flock80Speed. The tests only work
// in ascending order.
double TrackChickenInfo::getSpeedByWeight(int weight) const {
  if (weight < 10) return 0;
  if (weight < 30) return flock10Speed;
  if (weight < 60) return flock30Speed;
  if (weight < 80) return flock60Speed;
  return flock80Speed;
}

// Has to run after every change to the weights. Own 50 against 15 differs by 35, so the flock
// moves up at flock30Speed; 12 against 20 points down, but a difference of 8 gives speed 0. A tie
// points up and stands still.
void TrackChickenInfo::applyPushRule() {
  if (flockSelfWeight >= flockEnemyWeight) {
    flockDirection = 1;
    flockSpeed = getSpeedByWeight(flockSelfWeight - flockEnemyWeight);
  } else {
    flockDirection = 0;
    flockSpeed = getSpeedByWeight(flockEnemyWeight - flockSelfWeight);
  }
}

// Each chick moves by its own speed while the flock's edges move by flockSpeed, so both must agree
// or the chicks drift away from the edges.
void TrackChickenInfo::takeFlockMotion() {
  if (!flockChickenList) return;
  for (auto& [id, chick] : *flockChickenList) {
    chick.direction = flockDirection;
    chick.speed = flockSpeed;
  }
}

// Chicks still in the flock are dropped together, with no callback for each.
void TrackChickenInfo::endFlock() {
  resetFlockChickenListInfo();
  flockChickenList.reset();
}

// Movement comes first, so contacts are judged on this step's positions.
void TrackChickenInfo::update(double dt) {
  updateTrackChickenInfo(dt);
  checkTrackChickenInfo();
}

// Walks go by id; after a removal or a callback the walk goes on from the next id still in the list,
// so no chick is skipped or visited twice whatever the list became meanwhile.
void TrackChickenInfo::walkLooseList(ChickenList& list, double dt, bool enemySide) {
  if (!list) return;
  auto it = list->begin();
  while (it != list->end()) {
    const int64_t key = it->first;
    ChickenInfo& chick = it->second;
    // A standing chick is neither moved nor tested for its target.
    if (chick.speed == 0) {
      ++it;
      continue;
    }
    chick.update(dt);
    // Read before the erase below, which destroys the chick that the reference points to.
    const bool halfReached = enemySide && chick.checkHalfReachTarget();
    bool touched = false;
    if (chick.checkReachTarget()) {
      const int64_t chickenId = chick.chickenId;
      // Erased before the callback, so the callback sees the list without this chick.
      list->erase(it);
      touched = true;
      if (checkChickenReachTargetCB) checkChickenReachTargetCB(chickenId);
    }
    if (halfReached && cancelWaitChickenCB) {
      touched = true;
      cancelWaitChickenCB();
    }
    // Either callback may have dropped the whole list.
    if (!list) return;
    // After the removal of 5 from ids 3, 5 and 9, upper_bound(5) finds 9. The old iterator is used
    // only when nothing could have changed the list.
    it = touched ? list->upper_bound(key) : std::next(it);
  }
}

// Needs an existing flock with a speed other than 0, which updateTrackChickenInfo checks. The four
// edges move first, because the tests for the flock's end and for waiting chicks use them.
void TrackChickenInfo::walkFlock(double dt) {
  const double end = trackEnd();
  const double move = getFlockDirectionSpeed() * dt;
  flockSelfHeadPos += move;
  flockEnemyHeadPos += move;
  flockSelfFootPos += move;
  flockEnemyFootPos += move;

  // The pushing side's rear decides the end: once it has crossed the baseline ahead, the whole
  // flock is over.
  if (flockDirection != 0) {
    if (flockSelfFootPos >= end) {
      // Has to come before endFlock, which sets the head id to 0.
      if (flockSelfCount >= 5 && showChickenEmotionOrSoundCB)
        showChickenEmotionOrSoundCB(flockSelfHeadChickenId, false, true);
      endFlock();
      return;
    }
  } else if (flockEnemyFootPos <= 0) {
    endFlock();
    return;
  }

  auto it = flockChickenList->begin();
  while (it != flockChickenList->end()) {
    const int64_t key = it->first;
    ChickenInfo& chick = it->second;
    chick.update(dt);
    // Read again for every chick, since a callback in the previous round may have turned the flock
    // round.
    const bool up = flockDirection != 0;
    const bool enemy = chick.chickenType == ChickType::ENEMY;
    bool leaves = false;
    bool emoji = false;
    int64_t emojiId = 0;
    if (up) {
      if (enemy) {
        leaves = chick.headPos >= end - 0.5;  // pushed back: all but its last half unit is over
        // The count is of chicks that joined and does not fall when one leaves, so the condition
        // holds for the fourth loser as it did for the first. The emotion goes to the head chick
        // of the pushing side.
        emoji = flockEnemyCount >= 4;
        emojiId = flockSelfHeadChickenId;
      } else {
        leaves = chick.headPos >= end + 0.5;
      }
    } else if (enemy) {
      // The pushing side has to go half a unit beyond its baseline: here an opponent leaves at
      // -0.5, and with an upward flock an own chick leaves at trackEnd() + 0.5.
      leaves = chick.headPos <= -0.5;
    } else {
      // The pushed side leaves half a unit early, the mirror image of the upward case.
      leaves = chick.headPos <= 0.5;
      emoji = flockSelfCount >= 4;
      emojiId = flockEnemyHeadChickenId;
    }
    bool touched = false;
    if (leaves) {
      touched = true;
      const int64_t chickenId = chick.chickenId;
      if (emoji && showChickenEmotionOrSoundCB) showChickenEmotionOrSoundCB(emojiId, true, false);
      // Erases by key, because the emotion callback may already have removed the chick or replaced
      // the list, and the iterator would no longer be valid.
      if (flockChickenList) flockChickenList->erase(key);
      if (checkChickenReachTargetCB) checkChickenReachTargetCB(chickenId);
    }
    // Uses the same 0.5 as checkCanPlaceChicken: once the own rear is this close to 0 there is no
    // room for a new chick. The test is repeated for each chick visited, so the callback can run
    // several times in one step.
    if (!up && flockSelfFootPos <= 0.5 && cancelWaitChickenCB) {
      touched = true;
      cancelWaitChickenCB();
    }
    if (!flockChickenList) return;
    it = touched ? flockChickenList->upper_bound(key) : std::next(it);
  }
}

void TrackChickenInfo::updateTrackChickenInfo(double dt) {
  walkLooseList(selfChickenList, dt, false);
  walkLooseList(enemyChickenList, dt, true);
  // Tested after the loose walks, whose callbacks may have changed the flock. A balanced flock has
  // speed 0 and stays where it is.
  if (flockChickenList && flockSpeed != 0) walkFlock(dt);
}

// Moves one loose chick to the rear of its side and brings weight, count, speed and direction up
// to date. footPos, weight and count must be the flock fields of that same side, and weight must
// be added before applyPushRule reads it. The iterator is no longer valid for the loose list
// afterwards, so callers stop their loop.
ChickenInfo TrackChickenInfo::joinFlock(ChickenMap& loose, ChickenMap::iterator it, double& footPos, int& weight,
                                        int& count) {
  auto node = loose.extract(it);
  ChickenInfo& chick = node.mapped();
  // The chick's head takes the old rear and its foot becomes the new one: with a rear at 6 and a
  // foot that then comes out at 5, the next chick joins at 5.
  chick.headPos = footPos;
  footPos = chick.getFootPos();
  weight += chick.weight;
  ++count;
  applyPushRule();
  auto placed = flockChickenList->insert(std::move(node));
  // If the id is already in the flock, insert hands the node back and the newcomer replaces the
  // old entry.
  if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
  // Runs after the insert so that the newcomer gets the new motion as well.
  takeFlockMotion();
  // Copied because the callback may replace the list that holds the chick.
  const ChickenInfo joined = placed.position->second;
  if (refreshChickenPositionCB) refreshChickenPositionCB(joined, false, false);
  return joined;
}

// Handles at most one contact per call. An own chick that joins the flock puts off opponent chicks
// until the next step, and two loose chicks can meet only while there is no flock.
void TrackChickenInfo::checkTrackChickenInfo() {
  if (flockChickenList) {
    if (selfChickenList) {
      for (auto it = selfChickenList->begin(); it != selfChickenList->end(); ++it) {
        if (!(it->second.headPos >= flockSelfFootPos)) continue;
        // Closes up behind the own rear.
        const ChickenInfo joined = joinFlock(*selfChickenList, it, flockSelfFootPos, flockSelfWeight, flockSelfCount);
        if (selfImpactFlockCB)
          selfImpactFlockCB(joined, flockSelfHeadChickenId, checkShowWeightVS(), flockSelfWeight, flockEnemyWeight);
        return;
      }
    }
    if (enemyChickenList) {
      for (auto it = enemyChickenList->begin(); it != enemyChickenList->end(); ++it) {
        // Opponents come from above, so one touches when its head is at or below the rear of its
        // own side.
        if (!(it->second.headPos <= flockEnemyFootPos)) continue;
        const ChickenInfo joined =
            joinFlock(*enemyChickenList, it, flockEnemyFootPos, flockEnemyWeight, flockEnemyCount);
        if (enemyImpactFlockCB)
          enemyImpactFlockCB(joined.chickenId, flockSelfHeadChickenId, checkShowWeightVS(), flockSelfWeight,
                             flockEnemyWeight);
        return;
      }
    }
    return;
  }

  if (!selfChickenList || !enemyChickenList || enemyChickenList->empty()) return;
  // The first own chick (by id) that some opponent chick has reached is the one that meets: it is the
  // first whose head is at or above the lowest opponent head. One pass over each list.
  double lowestEnemyHead = std::numeric_limits<double>::infinity();
  for (const auto& [id, enemy] : *enemyChickenList) lowestEnemyHead = std::min(lowestEnemyHead, enemy.headPos);
  for (auto sit = selfChickenList->begin(); sit != selfChickenList->end(); ++sit) {
    const double selfHead = sit->second.headPos;
    if (!(selfHead >= lowestEnemyHead)) continue;
    // Takes the first opponent by id at or below the own head, not the nearest. With an own head
    // at 6.2 and opponents 4 at 6.0 and 7 at 5.0, it is chick 4 that meets.
    auto eit = enemyChickenList->begin();
    while (eit != enemyChickenList->end() && !(eit->second.headPos <= selfHead)) ++eit;
    if (eit == enemyChickenList->end()) continue;

    auto selfNode = selfChickenList->extract(sit);
    auto enemyNode = enemyChickenList->extract(eit);
    ChickenInfo& self = selfNode.mapped();
    ChickenInfo& enemy = enemyNode.mapped();
    flockSelfHeadPos = self.headPos;
    // Both heads share one line, the own chick's position; the opponent is moved to it before its
    // foot is read.
    flockEnemyHeadPos = self.headPos;
    flockSelfFootPos = self.getFootPos();
    enemy.headPos = self.headPos;  // snaps to the meeting line
    flockEnemyFootPos = enemy.getFootPos();
    flockSelfWeight = self.weight;
    flockEnemyWeight = enemy.weight;
    flockSelfCount = 1;
    flockEnemyCount = 1;
    flockSelfHeadChickenId = self.chickenId;
    flockEnemyHeadChickenId = enemy.chickenId;
    applyPushRule();
    self.direction = enemy.direction = flockDirection;
    self.speed = enemy.speed = flockSpeed;
    // Copies for the callbacks, as the nodes are moved into the flock next and a callback may
    // change that list.
    const ChickenInfo selfChick = self;
    const ChickenInfo enemyChick = enemy;
    flockChickenList.emplace();
    flockChickenList->insert(std::move(selfNode));
    auto placed = flockChickenList->insert(std::move(enemyNode));
    if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
    // Only the opponent was moved to a new position, so only it is refreshed; the own chick
    // reaches the listener through selfImpactEnemyCB.
    if (refreshChickenPositionCB) refreshChickenPositionCB(enemyChick, false, false);
    if (selfImpactEnemyCB) selfImpactEnemyCB(selfChick, enemyChick);
    return;
  }
}

bool TrackChickenInfo::checkCanPlaceChicken(const ChickenInfo& /*chick*/) const {
  // With a flock only its own rear counts, and it must be above 0.5. Loose opponents matter only
  // when there is no flock.
  if (flockChickenList) return !(flockSelfFootPos <= 0.5);
  if (enemyChickenList) {
    for (const auto& [id, enemy] : *enemyChickenList)
      if (enemy.checkHalfReachTarget()) return false;
  }
  return true;
}

bool TrackChickenInfo::checkCanWaitPlaceChicken() const {
  if (selfChickenList) {
    for (const auto& [id, self] : *selfChickenList)
      if (self.getFootPos() < 0.8) return false;
  }
  return true;
}

// The pointer leads into one of the lists and is valid until that entry is erased or its list
// replaced. It is null for an unknown id.
ChickenInfo* TrackChickenInfo::getExistChicken(int64_t chickenId) {
  for (ChickenList* list : {&flockChickenList, &selfChickenList, &enemyChickenList}) {
    if (!*list) continue;
    auto it = (*list)->find(chickenId);
    if (it != (*list)->end()) return &it->second;
  }
  return nullptr;
}

// The parameters hide the members of the same names, so the search covers the lists passed in and
// not the current track.
bool TrackChickenInfo::isChickenInChickList(int64_t chickenId, const ChickenList& flockChickenList,
                                            const ChickenList& selfChickenList, const ChickenList& enemyChickenList) {
  for (const ChickenList* list : {&flockChickenList, &selfChickenList, &enemyChickenList}) {
    if (!*list) continue;
    // A chick counts by the id it holds: the key is only the quick way to it.
    if (auto it = (*list)->find(chickenId); it != (*list)->end() && it->second.chickenId == chickenId) return true;
    for (const auto& [key, chick] : **list)
      if (chick.chickenId == chickenId) return true;
  }
  return false;
}

// Compares the current members with the new lists, so it must run before they are replaced.
// Without hideChickenCB it returns false even when chicks are gone.
bool TrackChickenInfo::checkNeedHideChicken(const ChickenList& flockList, const ChickenList& selfList,
                                            const ChickenList& enemyList) {
  if (!hideChickenCB) return false;
  // Ids are collected before the first callback, which could otherwise change a list during the
  // walk.
  std::vector<int64_t> gone;
  for (const ChickenList* list : {&flockChickenList, &selfChickenList, &enemyChickenList}) {
    if (!*list) continue;
    for (const auto& [id, chick] : **list)
      if (!isChickenInChickList(chick.chickenId, flockList, selfList, enemyList)) gone.push_back(chick.chickenId);
  }
  for (int64_t id : gone)
    if (hideChickenCB) hideChickenCB(id);
  return !gone.empty();
}

namespace {

// Logs why a list is rejected; always false.
bool reject(size_t record, const char* field, const char* why) {
  ERROR("refreshTrackChickenInfo rejected chickStats record=" + std::to_string(record) + " field=" + field + ": " +
        why);
  return false;
}

// A whole number from 0 to max, by the rule of wholenumber::unsignedOf.
bool readWhole(const json& rec, size_t record, const char* field, uint64_t max, int64_t& out) {
  auto it = rec.find(field);
  if (it == rec.end()) return reject(record, field, "missing");
  const std::optional<uint64_t> value = wholenumber::unsignedOf(*it);
  if (!value) {
    if (it->is_number() && it->get<double>() < 0) return reject(record, field, "negative");
    // A real with no fraction beyond what a double carries exactly.
    if (it->is_number_float() && wholenumber::isWholeReal(it->get<double>()))
      return reject(record, field, "out of range");
    return reject(record, field, "not a whole number");
  }
  // A direction of 256 fails here against kUint8Max. The limits in use all fit int64_t, so the
  // cast below keeps the value.
  if (*value > max) return reject(record, field, "out of range");
  out = static_cast<int64_t>(*value);
  return true;
}

// Any number from 0 to max (thousandths).
bool readNumber(const json& rec, size_t record, const char* field, double max, double& out) {
  auto it = rec.find(field);
  if (it == rec.end()) return reject(record, field, "missing");
  if (!it->is_number()) return reject(record, field, "not a number");
  const double value = it->get<double>();
  // Written as a negation so that a NaN fails as well.
  if (!(value >= 0)) return reject(record, field, "negative");
  if (value > max) return reject(record, field, "out of range");
  out = value;
  return true;
}

}  // namespace

// Checks every record before asking for the first id. On false, out may be partly filled and must
// not be used. An empty list is valid.
bool TrackChickenInfo::decodeChickStats(const json& chickStats, const GetRealChickenIdCB& getRealChickenId,
                                        std::vector<ServerChick>& out) {
  if (!chickStats.is_array()) {
    ERROR("refreshTrackChickenInfo rejected chickStats: not a list");
    return false;
  }
  out.resize(chickStats.size());
  for (size_t i = 0; i < chickStats.size(); ++i) {
    const json& rec = chickStats[i];
    // Records are numbered from 1 in the log.
    const size_t record = i + 1;
    if (!rec.is_object()) {
      ERROR("refreshTrackChickenInfo rejected chickStats record=" + std::to_string(record) + ": not an object");
      return false;
    }
    ServerChick& c = out[i];
    int64_t size = 0, direction = 0, isFlock = 0;
    // The chain stops at the first bad field, so one reason is logged per rejected list.
    if (!readWhole(rec, record, "owner", kUint32Max, c.owner) ||
        !readWhole(rec, record, "placeRank", kUint32Max, c.placeRank) ||
        !readWhole(rec, record, "chickenType", kIntMax, size) ||
        !readWhole(rec, record, "direction", kUint8Max, direction) ||
        !readNumber(rec, record, "speed", static_cast<double>(kUint32Max), c.speed) ||
        !readNumber(rec, record, "headPos", static_cast<double>(kUint32Max), c.headPos) ||
        !readWhole(rec, record, "isFlock", kUint8Max, isFlock))
      return false;
    c.chickenType = static_cast<int>(size);
    c.direction = static_cast<int>(direction);
    c.isFlock = isFlock == 1;
    // From thousandths to track units: a headPos of 2500 becomes 2.5.
    c.speed /= 1000;
    c.headPos /= 1000;
  }

  // Ids come from the controller's query, asked only of records that fit.
  std::vector<int64_t> ids;
  ids.reserve(out.size());
  for (ServerChick& c : out) {
    c.chickenId = getRealChickenId ? getRealChickenId(c.owner, c.placeRank) : c.placeRank;
    ids.push_back(c.chickenId);
  }
  std::sort(ids.begin(), ids.end());
  // Sorting puts equal ids side by side: 7, 3, 7 becomes 3, 7, 7. A double id would overwrite its
  // entry in the map and yet count twice in the flock's weight and number.
  auto twice = std::adjacent_find(ids.begin(), ids.end());
  if (twice != ids.end()) {
    ERROR("refreshTrackChickenInfo rejected chickStats: chick id=" + std::to_string(*twice) + " listed twice");
    return false;
  }
  return true;
}

// Runs the same checks as a refresh and discards the records, leaving the track as it is.
bool TrackChickenInfo::checkChickStats(const json& chickStats, const GetRealChickenIdCB& getRealChickenId) {
  std::vector<ServerChick> records;
  return decodeChickStats(chickStats, getRealChickenId, records);
}

// A rejected list leaves the track untouched. An accepted one replaces both loose lists, and the
// flock too unless a local crossing has priority. Chicks already known are corrected in place, so
// the screen hears only of noticeable changes.
bool TrackChickenInfo::refreshTrackChickenInfo(const json& chickStats, int playerType, int64_t placeChickenId) {
  std::vector<ServerChick> records;
  if (!decodeChickStats(chickStats, getRealChickenIdCB, records)) return false;
  // Sides and this client's axis, for a list that fits and before the track changes.
  const bool sideB = isSelfPlayerACB && !isSelfPlayerACB();
  for (ServerChick& c : records) {
    std::optional<int> side = getPlayerTypeCB ? getPlayerTypeCB(c.owner) : std::nullopt;
    // A chick whose owner has no known side counts as an own one.
    c.side = side.value_or(PlayerType::FRIEND);
    if (sideB) {
      c.direction = c.direction == 1 ? 0 : 1;
      // Mirrors the track for the other player: with an end of 10, a head at 2.5 becomes 7.5. The
      // direction has to flip with it, or the chick would run the wrong way.
      c.headPos = trackEnd() - c.headPos;
    }
  }

  const double end = trackEnd();
  // While the local flock is crossing a baseline, a placement by the pushing side does not replace it.
  const bool ownCrossing = flockSpeed > 0 && flockDirection != 0 && flockEnemyFootPos >= end &&
                           playerType == PlayerType::FRIEND;
  const bool enemyCrossing = flockSpeed > 0 && flockDirection == 0 && flockSelfFootPos <= 0 &&
                             playerType == PlayerType::ENEMY;
  const bool takeFlock = !ownCrossing && !enemyCrossing;

  // Saved before the reset sets them to 0; they tell refresh callbacks whether a chick led the
  // former flock.
  const int64_t oldSelfHeadId = flockSelfHeadChickenId;
  const int64_t oldEnemyHeadId = flockEnemyHeadChickenId;
  const bool hadFlock = flockChickenList.has_value();
  if (takeFlock) resetFlockChickenListInfo();
  auto isOldHead = [&](int64_t id) { return id == oldSelfHeadId || id == oldEnemyHeadId; };

  ChickenList newFlock, newSelf, newEnemy;
  for (const ServerChick& rec : records) {
    ChickenInfo* exist = getExistChicken(rec.chickenId);
    std::optional<ChickenInfo> made;
    const ChickenInfo* chick = exist;
    if (exist) {
      // While the local flock is kept, the server's values for its members are ignored.
      if (!rec.isFlock || takeFlock) {
        const double d = exist->headPos - rec.headPos;
        const bool speedChanged = exist->speed != rec.speed;
        const bool directionChanged = exist->direction != rec.direction;
        exist->direction = rec.direction;
        exist->speed = rec.speed;
        exist->headPos = rec.headPos;
        // A smaller correction is taken silently: the screen walks the chick on from where it is.
        if ((d > 0.2 || d < -0.2 || speedChanged || directionChanged) && refreshChickenPositionCB)
          refreshChickenPositionCB(*exist, true, isOldHead(rec.chickenId));
      }
    } else {
      made.emplace(rec.owner, rec.chickenId, rec.side, rec.chickenType, rec.direction, rec.speed, rec.headPos);
      chick = &*made;
      // The chick named by placeChickenId is added without a refresh callback.
      if (rec.chickenId != placeChickenId && refreshChickenPositionCB)
        refreshChickenPositionCB(*made, true, isOldHead(rec.chickenId));
    }

    if (rec.isFlock) {
      if (!takeFlock) continue;
      if (!newFlock) newFlock.emplace();
      const ChickenInfo& c = newFlock->insert_or_assign(rec.chickenId, *chick).first->second;
      // The last flock record sets the motion of the whole flock.
      flockSpeed = c.speed;
      flockDirection = c.direction;
      if (c.chickenType == ChickType::ENEMY) {
        ++flockEnemyCount;
        flockEnemyWeight += c.weight;
        // The opponent's head is its lowest position and its foot the highest; for the own side it
        // is the other way round.
        if (c.headPos < flockEnemyHeadPos) {
          flockEnemyHeadPos = c.headPos;
          flockEnemyHeadChickenId = c.chickenId;
        }
        if (c.getFootPos() > flockEnemyFootPos) flockEnemyFootPos = c.getFootPos();
      } else {
        ++flockSelfCount;
        flockSelfWeight += c.weight;
        if (c.headPos > flockSelfHeadPos) {
          flockSelfHeadPos = c.headPos;
          flockSelfHeadChickenId = c.chickenId;
        }
        if (c.getFootPos() < flockSelfFootPos) flockSelfFootPos = c.getFootPos();
      }
    } else if (chick->chickenType == ChickType::FRIEND) {
      // A list is created with its first chick, so a side without loose chicks ends up with no
      // list, not an empty one.
      if (!newSelf) newSelf.emplace();
      newSelf->insert_or_assign(rec.chickenId, *chick);
    } else {
      if (!newEnemy) newEnemy.emplace();
      newEnemy->insert_or_assign(rec.chickenId, *chick);
    }
  }

  if (takeFlock) {
    // A flock that first appears in the server's list is announced as a meeting, as if it had been
    // found locally. Both head chicks must be in the list; otherwise there is no call.
    if (!hadFlock && newFlock && selfImpactEnemyCB) {
      auto self = newFlock->find(flockSelfHeadChickenId);
      auto enemy = newFlock->find(flockEnemyHeadChickenId);
      if (self != newFlock->end() && enemy != newFlock->end()) {
        const ChickenInfo selfChick = self->second;
        const ChickenInfo enemyChick = enemy->second;
        selfImpactEnemyCB(selfChick, enemyChick);
      }
    }
    // Skipped while the local flock is kept, because newFlock is then empty and every member would
    // seem gone. However many chicks vanish, the target callback runs once, with 0 as the id.
    if (checkNeedHideChicken(newFlock, newSelf, newEnemy) && checkChickenReachTargetCB) checkChickenReachTargetCB(0);
    flockChickenList = std::move(newFlock);
  }
  // The loose lists are replaced even when the local flock is kept.
  selfChickenList = std::move(newSelf);
  enemyChickenList = std::move(newEnemy);
  return true;
}
