#pragma once
// One player of the match record. Not the screen's player panel of the same name.
#include <cstdint>

class PlayerInfo {
 public:
  PlayerInfo(int64_t playerId, int64_t playerUid, int playerType, int playerPosType);

  int64_t playerId;    // PlayerId
  int64_t playerUid;   // user id
  int playerType;      // PlayerType, as this client sees the side
  int playerPosType;   // PlayerPosType
};
