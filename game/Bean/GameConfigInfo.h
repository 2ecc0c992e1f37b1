#pragma once
// The match record: ids, game type and the players by player id. Every id may be absent until the
// host's match start fills it.
#include <cstdint>
#include <map>
#include <optional>

#include "game/Bean/PlayerInfo.h"

class GameConfigInfo {
 public:
  GameConfigInfo(std::optional<int64_t> appId = std::nullopt, std::optional<int64_t> selfUid = std::nullopt,
                 std::optional<int64_t> playerId = std::nullopt, std::optional<uint64_t> gameRoomId = std::nullopt,
                 std::optional<int> gameType = std::nullopt)
      : appId(appId), selfUid(selfUid), playerId(playerId), gameRoomId(gameRoomId), gameType(gameType) {}

  void setAppId(std::optional<int64_t> v) { appId = v; }
  void setSelfUid(std::optional<int64_t> v) { selfUid = v; }
  void setPlayerId(std::optional<int64_t> v) { playerId = v; }
  void setGameRoomId(std::optional<uint64_t> v) { gameRoomId = v; }
  void setGameType(std::optional<int> v) { gameType = v; }

  std::optional<int64_t> getAppId() const { return appId; }
  std::optional<int64_t> getSelfUid() const { return selfUid; }
  std::optional<int64_t> getSelfPlayerId() const { return playerId; }
  std::optional<uint64_t> getGameRoomId() const { return gameRoomId; }
  std::optional<int> getGameType() const { return gameType; }

  // Replaces an earlier record with the same player id.
  void addPlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType, int playerPosType);
  // The player id of the (first, by ascending id) record with that uid; a record without a uid
  // matches none.
  std::optional<int64_t> getPlayerId(int64_t playerUid) const;
  std::optional<int> getPlayerType(int64_t playerId) const;
  std::optional<int> getPlayerPosType(int64_t playerId) const;
  // Whether this client's side is side A, in whose coordinates the server reports positions.
  bool isSelfPlayerASide() const;
  // Empties the player map; the ids stay until the next start overwrites them.
  void reset() { playerInfoMap.clear(); }

  const std::map<int64_t, PlayerInfo>& getPlayerInfoMap() const { return playerInfoMap; }

  std::optional<int64_t> appId;
  std::optional<int64_t> selfUid;
  std::optional<int64_t> playerId;
  std::optional<uint64_t> gameRoomId;
  std::optional<int> gameType;
  std::map<int64_t, PlayerInfo> playerInfoMap;
};
