#pragma once
// A track with every callback slot recording its calls as text, and server chick records built in
// track units. Player 1 is the own player (ids = placement number), player 2 the opponent (ids =
// placement number + 1000); the client is on side A unless sideA is set false.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/Bean/GameConstants.h"
#include "game/GameLogic/TrackChickenInfo.h"
#include "tests/support/world.h"

namespace testsupport {

inline constexpr int S = GameConstants::ChickSize::CHICK_SIZE_S;
inline constexpr int M = GameConstants::ChickSize::CHICK_SIZE_M;
inline constexpr int L = GameConstants::ChickSize::CHICK_SIZE_L;
inline constexpr int XL = GameConstants::ChickSize::CHICK_SIZE_XL;
inline constexpr int FRIEND = GameConstants::PlayerType::FRIEND;
inline constexpr int ENEMY = GameConstants::PlayerType::ENEMY;

// One "chickStats" record; speed and head in track units, written in thousandths as the server does.
inline nlohmann::json chickRecord(int owner, int placeRank, int size, int direction, double speed, double head,
                                  int isFlock = 0) {
  return {{"owner", owner},
          {"placeRank", placeRank},
          {"updateTimestamp", 0},
          {"chickenType", size},
          {"direction", direction},
          {"speed", static_cast<int64_t>(speed * 1000 + (speed >= 0 ? 0.5 : -0.5))},
          {"headPos", static_cast<int64_t>(head * 1000 + (head >= 0 ? 0.5 : -0.5))},
          {"getScore", 0},
          {"isFlock", isFlock}};
}

// Own chick walking up, opponent chick walking down, as side A sees them.
inline nlohmann::json own(int rank, int size, double speed, double head, int isFlock = 0, int direction = 1) {
  return chickRecord(1, rank, size, direction, speed, head, isFlock);
}
inline nlohmann::json opp(int rank, int size, double speed, double head, int isFlock = 0, int direction = 0) {
  return chickRecord(2, rank, size, direction, speed, head, isFlock);
}

inline std::string chickText(const ChickenInfo& c) {
  std::ostringstream out;
  out << c.chickenId << "(" << c.chickenType << "," << c.chickenSize << "," << c.direction << "," << c.speed << ","
      << c.headPos << ")";
  return out.str();
}

class TrackFixture {
 public:
  World world;
  TrackChickenInfo track;
  std::vector<std::string> events;
  bool sideA = true;

  TrackFixture() {
    track.registerGetRealChickenIdCB([](int64_t owner, int64_t rank) { return owner == 2 ? rank + 1000 : rank; });
    track.registerGetPlayerTypeCB([](int64_t owner) -> std::optional<int> {
      if (owner == 1) return FRIEND;
      if (owner == 2) return ENEMY;
      return std::nullopt;
    });
    track.registerIsSelfPlayerACB([this] { return sideA; });
    track.registerSelfImpactFlockCB([this](const ChickenInfo& c, int64_t head, bool vs, int sw, int ew) {
      add("selfImpactFlock", c.chickenId, head, vs, sw, ew);
    });
    track.registerSelfImpactEnemyCB(
        [this](const ChickenInfo& s, const ChickenInfo& e) { add("selfImpactEnemy", s.chickenId, e.chickenId); });
    track.registerEnemyImpactFlockCB([this](int64_t id, int64_t head, bool vs, int sw, int ew) {
      add("enemyImpactFlock", id, head, vs, sw, ew);
    });
    track.registerShowChickenEmotionOrSoundCB(
        [this](int64_t id, bool emo, bool sound) { add("emotion", id, emo, sound); });
    track.registerCheckChickenReachTargetCB([this](int64_t id) { add("reach", id); });
    track.registerCancelWaitChickenCB([this] { add("cancel"); });
    track.registerHideChickenCB([this](int64_t id) { add("hide", id); });
    track.registerRefreshChickenPositionCB(
        [this](const ChickenInfo& c, bool emo, bool head) { add("refresh", c.chickenId, emo, head); });
  }

  // Lays a list over the track as a full status pull and forgets the events it caused.
  void setUp(const nlohmann::json& list) {
    EXPECT_TRUE(track.refreshTrackChickenInfo(list, 0, 0));
    events.clear();
  }

  const ChickenInfo& chick(int64_t id) {
    const ChickenInfo* c = track.getExistChicken(id);
    if (!c) throw std::runtime_error("no chick " + std::to_string(id));
    return *c;
  }

  // The flock list and the twelve flock values.
  std::string flockState() const {
    const std::string all = state();
    const size_t loose = all.find("self:"), values = all.find("| ");
    return all.substr(0, loose) + all.substr(values);
  }

  // Everything the track holds, for comparing a whole state.
  std::string state() const {
    std::ostringstream out;
    auto list = [&](const char* name, const ChickenList& l) {
      out << name << ":";
      if (!l) {
        out << "absent ";
        return;
      }
      for (const auto& [id, c] : *l) out << id << "=" << chickText(c) << " ";
    };
    list("flock", track.getFlockChickenList());
    list("self", track.getSelfChickenList());
    list("enemy", track.getEnemyChickenList());
    out << "| " << track.flockSelfHeadPos << " " << track.flockEnemyHeadPos << " " << track.flockSelfFootPos << " "
        << track.flockEnemyFootPos << " " << track.flockSelfWeight << " " << track.flockEnemyWeight << " "
        << track.flockSpeed << " " << track.flockDirection << " " << track.flockSelfCount << " "
        << track.flockEnemyCount << " " << track.flockSelfHeadChickenId << " " << track.flockEnemyHeadChickenId;
    return out.str();
  }

 private:
  template <class... Args>
  void add(const char* name, Args... args) {
    std::ostringstream out;
    out << name;
    ((out << " " << args), ...);
    events.push_back(out.str());
  }
};

inline std::vector<std::string> ids(const ChickenList& list) {
  std::vector<std::string> out;
  if (list)
    for (const auto& [id, c] : *list) out.push_back(std::to_string(id));
  return out;
}

}  // namespace testsupport
