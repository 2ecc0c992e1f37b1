#pragma once
// Host data of a match as the entry receives it, shared by the tests and benchmarks that play one
// (no test framework here, so benchmarks may include it too).
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

namespace testsupport {

// One player of a start's "gameInfos".
inline nlohmann::json seat(int id, int uid, int side, int pos, nlohmann::json next, int waitTime = 0) {
  return {{"playerId", id},    {"playerUid", uid},  {"playerType", side},
          {"playerPosType", pos}, {"waitTime", waitTime}, {"myNextChickType", std::move(next)}};
}

// A start of the given game type for this client, player 1 (uid 100), in room 88 of app 7, with a
// chick born every 4 s.
inline nlohmann::json start(int gameType, nlohmann::json gameInfos) {
  return {{"operation", 1},
          {"extInfo",
           {{"appId", 7},
            {"selfUid", 100},
            {"playerId", 1},
            {"gameRoomId", 88},
            {"gameType", gameType},
            {"chickBornInterval", 4},
            {"gameInfos", std::move(gameInfos)}}}};
}

// A 1 v 1 start: this client is player 1 (uid 100, own side, left seat) with its queue S, M, L;
// the opponent is player 2 (uid 200) with an M.
inline nlohmann::json start1v1() {
  return start(1, nlohmann::json::array({seat(1, 100, 2, 1, {4, 3, 2}), seat(2, 200, 1, 1, {3})}));
}

// One server chick record; speed and head in track units on side A's axis.
inline nlohmann::json chick(int owner, int placeRank, int size, int direction, double speed, double head) {
  return {{"owner", owner},
          {"placeRank", placeRank},
          {"updateTimestamp", 0},
          {"chickenType", size},
          {"direction", direction},
          {"speed", static_cast<int64_t>(speed * 1000 + 0.5)},
          {"headPos", static_cast<int64_t>(head * 1000 + 0.5)},
          {"getScore", 0},
          {"isFlock", 0}};
}

}  // namespace testsupport
