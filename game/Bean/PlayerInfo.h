#pragma once
// One player of the match record. Not the screen's player panel of the same name.
#include <cstdint>
#include <optional>

class PlayerInfo {
 public:
  PlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType, int playerPosType);

  int64_t playerId;    // PlayerId
  std::optional<int64_t> playerUid;  // user id; the host may leave it out
  int playerType;      // PlayerType, as this client sees the side
  int playerPosType;   // PlayerPosType
};
