/*
 * Keeps and searches the player records of a match: addPlayerInfo fills the map and the lookups
 * read it, answering an unknown player with nullopt.
 */
#include "game/Bean/GameConfigInfo.h"

#include "game/Bean/GameConstants.h"

void GameConfigInfo::addPlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType,
                                   int playerPosType) {
  // PlayerInfo has no default constructor, so operator[] would not compile here.
  playerInfoMap.insert_or_assign(playerId, PlayerInfo(playerId, playerUid, playerType, playerPosType));
}

std::optional<int64_t> GameConfigInfo::getPlayerId(int64_t playerUid) const {
  for (const auto& [id, info] : playerInfoMap) {
    // An empty optional is unequal to every plain number, even 0.
    if (info.playerUid == playerUid) return info.playerId;
  }
  return std::nullopt;
}

std::optional<int> GameConfigInfo::getPlayerType(int64_t playerId) const {
  auto it = playerInfoMap.find(playerId);
  if (it == playerInfoMap.end()) return std::nullopt;
  return it->second.playerType;
}

std::optional<int> GameConfigInfo::getPlayerPosType(int64_t playerId) const {
  auto it = playerInfoMap.find(playerId);
  if (it == playerInfoMap.end()) return std::nullopt;
  return it->second.playerPosType;
}

bool GameConfigInfo::isSelfPlayerASide() const {
  for (const auto& [id, info] : playerInfoMap) {
    // Record 1 alone decides: {1, FRIEND} gives true, {1, ENEMY} or no record 1 gives false.
    if (info.playerType == GameConstants::PlayerType::FRIEND && info.playerId == GameConstants::PlayerId::PLAYER_A)
      return true;
  }
  return false;
}
