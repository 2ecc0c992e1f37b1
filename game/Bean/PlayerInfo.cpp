/*
 * Stores the four values as given, without checking codes or ranges.
 */
#include "game/Bean/PlayerInfo.h"

PlayerInfo::PlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType, int playerPosType)
    : playerId(playerId), playerUid(playerUid), playerType(playerType), playerPosType(playerPosType) {}
