#pragma once
// One track's simulation between two server answers: the own loose chicks walking up, the opponent's
// walking down, and at most one flock of chicks of both sides locked in one push. Every event goes out
// through a callback slot; the server's chick lists correct the track (refreshTrackChickenInfo).
// Positions are track units on this client's axis: 0 the own baseline, 18.5 the opponent's.
// Callbacks run at once, inside the call that raises them; an empty slot keeps its event silent. The
// query slots (real id, player type, side A) are asked only while a server list is read, before the
// track changes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Bean/ChickenInfo.h"

// Chicks by real id; a chick is always stored under its own id. Walks go by ascending id.
using ChickenMap = std::map<int64_t, ChickenInfo>;
// A list is absent (nullopt) or present, possibly empty.
using ChickenList = std::optional<ChickenMap>;

class TrackChickenInfo {
 public:
  // (owner's player id, placement number) -> real id
  using GetRealChickenIdCB = std::function<int64_t(int64_t playerId, int64_t placeRank)>;
  // owner's player id -> PlayerType, nothing when the player is not in the match record
  using GetPlayerTypeCB = std::function<std::optional<int>(int64_t playerId)>;
  using IsSelfPlayerACB = std::function<bool()>;
  // (own chick, own head chick's id, show weights, own weight, opponent's weight)
  using SelfImpactFlockCB =
      std::function<void(const ChickenInfo& chick, int64_t headId, bool showVS, int selfWeight, int enemyWeight)>;
  using SelfImpactEnemyCB = std::function<void(const ChickenInfo& selfChick, const ChickenInfo& enemyChick)>;
  // (opponent chick's id, own head chick's id, show weights, own weight, opponent's weight)
  using EnemyImpactFlockCB =
      std::function<void(int64_t chickenId, int64_t headId, bool showVS, int selfWeight, int enemyWeight)>;
  using ShowChickenEmotionOrSoundCB = std::function<void(int64_t chickenId, bool showEmotion, bool showSound)>;
  // id of the chick that left, or 0 after a reconciliation hid chicks
  using CheckChickenReachTargetCB = std::function<void(int64_t chickenId)>;
  using CancelWaitChickenCB = std::function<void()>;
  using HideChickenCB = std::function<void(int64_t chickenId)>;
  using RefreshChickenPositionCB = std::function<void(const ChickenInfo& chick, bool isRefreshEmotion, bool isHead)>;

  TrackChickenInfo();

  // The host's table keyed "10", "30", "60", "80" in thousandths of a unit per second. A missing key
  // (or table) keeps the default; a value that is not a number of zero or more is logged and ignored.
  void initFlockSpeed(const std::optional<nlohmann::json>& table);

  // One frame: motion and crossings, then at most one merge.
  void update(double dt);
  void updateTrackChickenInfo(double dt);
  void checkTrackChickenInfo();

  // Whether a chick may be placed now; the rule does not depend on the chick.
  bool checkCanPlaceChicken(const ChickenInfo& chick) const;
  // Whether a chick may be pre-placed: no own loose chick's foot below 0.8.
  bool checkCanWaitPlaceChicken() const;

  double getSpeedByWeight(int weight) const;
  double getFlockDirectionSpeed() const { return flockDirection == 0 ? -flockSpeed : flockSpeed; }
  bool checkShowWeightVS() const { return flockSelfCount >= 5 || flockEnemyCount >= 5; }
  // The twelve flock values back to their initial values; the flock list is left alone.
  void resetFlockChickenListInfo();

  const ChickenList& getFlockChickenList() const { return flockChickenList; }
  const ChickenList& getSelfChickenList() const { return selfChickenList; }
  const ChickenList& getEnemyChickenList() const { return enemyChickenList; }
  int64_t getFlockSelfHeadChickenId() const { return flockSelfHeadChickenId; }
  int64_t getFlockEnemyHeadChickenId() const { return flockEnemyHeadChickenId; }

  // Lays the server's list over the track. playerType is the side whose placement brought it (FRIEND,
  // ENEMY, or 0 for a full status pull); placeChickenId the real id of the chick just placed, or 0.
  // A list that does not fit (not a list, a record that is not an object, a missing or ill-typed field,
  // one chick id twice) is rejected whole with an ERROR line and the track stays as it was: false.
  bool refreshTrackChickenInfo(const nlohmann::json& chickStats, int playerType, int64_t placeChickenId);
  // The same check without a track: whether refreshTrackChickenInfo would take the list, with ids as
  // getRealChickenId gives them (the placement numbers when it is empty). Logs the same ERROR line.
  static bool checkChickStats(const nlohmann::json& chickStats, const GetRealChickenIdCB& getRealChickenId);
  // From the flock list, else the own list, else the opponent's; nothing when no list holds it.
  ChickenInfo* getExistChicken(int64_t chickenId);
  // Whether a chick of the given lists holds that id, whatever key a list keeps it under.
  static bool isChickenInChickList(int64_t chickenId, const ChickenList& flockChickenList,
                                   const ChickenList& selfChickenList, const ChickenList& enemyChickenList);
  // Passes every chick of the current lists (flock, own, opponent) missing from the given ones to
  // hideChickenCB; true when it passed at least one.
  bool checkNeedHideChicken(const ChickenList& flockChickenList, const ChickenList& selfChickenList,
                            const ChickenList& enemyChickenList);

  void registerGetRealChickenIdCB(GetRealChickenIdCB cb) { getRealChickenIdCB = std::move(cb); }
  void registerGetPlayerTypeCB(GetPlayerTypeCB cb) { getPlayerTypeCB = std::move(cb); }
  void registerIsSelfPlayerACB(IsSelfPlayerACB cb) { isSelfPlayerACB = std::move(cb); }
  void registerSelfImpactFlockCB(SelfImpactFlockCB cb) { selfImpactFlockCB = std::move(cb); }
  void registerSelfImpactEnemyCB(SelfImpactEnemyCB cb) { selfImpactEnemyCB = std::move(cb); }
  void registerEnemyImpactFlockCB(EnemyImpactFlockCB cb) { enemyImpactFlockCB = std::move(cb); }
  void registerShowChickenEmotionOrSoundCB(ShowChickenEmotionOrSoundCB cb) { showChickenEmotionOrSoundCB = std::move(cb); }
  void registerCheckChickenReachTargetCB(CheckChickenReachTargetCB cb) { checkChickenReachTargetCB = std::move(cb); }
  void registerCancelWaitChickenCB(CancelWaitChickenCB cb) { cancelWaitChickenCB = std::move(cb); }
  void registerHideChickenCB(HideChickenCB cb) { hideChickenCB = std::move(cb); }
  void registerRefreshChickenPositionCB(RefreshChickenPositionCB cb) { refreshChickenPositionCB = std::move(cb); }

  // The flock values (positions in track units, speed in units per second without sign).
  double flockSelfHeadPos;
  double flockEnemyHeadPos;
  double flockSelfFootPos;
  double flockEnemyFootPos;
  int flockSelfWeight;
  int flockEnemyWeight;
  double flockSpeed;
  int flockDirection;  // 1: the own side pushes (up); 0: the opponent pushes (down)
  int flockSelfCount;
  int flockEnemyCount;
  int64_t flockSelfHeadChickenId;
  int64_t flockEnemyHeadChickenId;

  // Flock speeds by weight difference, units per second.
  double flock10Speed = 1.6;
  double flock30Speed = 1.7;
  double flock60Speed = 1.8;
  double flock80Speed = 1.9;

 private:
  struct ServerChick;

  void applyPushRule();
  void takeFlockMotion();
  void endFlock();
  // One walk of a loose list: step, reach test, removal.
  void walkLooseList(ChickenList& list, double dt, bool enemySide);
  void walkFlock(double dt);
  // Moves the loose chick at it to its side's rear of the flock (that side's foot, weight and count
  // follow), lays the flock's motion again and shows the chick there; returns it as it joined.
  ChickenInfo joinFlock(ChickenMap& loose, ChickenMap::iterator it, double& footPos, int& weight, int& count);
  // Fields, units and real ids of every record, or false (logged) for a list that does not fit.
  static bool decodeChickStats(const nlohmann::json& chickStats, const GetRealChickenIdCB& getRealChickenId,
                               std::vector<ServerChick>& out);

  ChickenList selfChickenList;
  ChickenList enemyChickenList;
  ChickenList flockChickenList;

  GetRealChickenIdCB getRealChickenIdCB;
  GetPlayerTypeCB getPlayerTypeCB;
  IsSelfPlayerACB isSelfPlayerACB;
  SelfImpactFlockCB selfImpactFlockCB;
  SelfImpactEnemyCB selfImpactEnemyCB;
  EnemyImpactFlockCB enemyImpactFlockCB;
  ShowChickenEmotionOrSoundCB showChickenEmotionOrSoundCB;
  CheckChickenReachTargetCB checkChickenReachTargetCB;
  CancelWaitChickenCB cancelWaitChickenCB;
  HideChickenCB hideChickenCB;
  RefreshChickenPositionCB refreshChickenPositionCB;
};
