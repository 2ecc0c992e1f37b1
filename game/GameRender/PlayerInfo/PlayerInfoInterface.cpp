/*
 * Routes each panel call by side to one of two owned panels, which do the drawing and keep the
 * state. The table holding them is made on first request and kept in the current platform state.
 * Its panels exist only once initialize has run; until then a routed call throws, while the frame
 * update passes quietly.
 */
#include "game/GameRender/PlayerInfo/PlayerInfoInterface.h"

#include <cmath>
#include <stdexcept>

#include "common/core/utility.h"
#include "game/Bean/GameConstants.h"

using GameConstants::PlayerType;
using GameRender::PlayerInfo;

// A table already set in the module is kept, so one installed earlier takes precedence over the
// default made here.
IPlayerInfoInterface& playerInfoInterface() {
  PlayerInfoModule& module = platform::currentState().get<PlayerInfoModule>();
  if (!module.table) module.table = std::make_shared<PlayerInfoInterface>();
  return *module.table;
}

// An unknown side value is not refused: it lands on the opponents' panel.
PlayerInfo& PlayerInfoInterface::panel(int playerType) {
  std::unique_ptr<PlayerInfo>& p = playerType == PlayerType::FRIEND ? myPlayerInfo : enemyPlayerInfo;
  if (!p) throw std::logic_error(kPanelsNotBuilt);
  return *p;
}

void PlayerInfoInterface::initialize() {
  // A repeated call replaces both panels, so their blood, names and countdowns start anew and
  // references to the old ones dangle.
  myPlayerInfo = std::make_unique<PlayerInfo>(PlayerType::FRIEND);
  enemyPlayerInfo = std::make_unique<PlayerInfo>(PlayerType::ENEMY);
}

void PlayerInfoInterface::update(double def) {
  // Tests the pointers instead of calling panel(), which would throw on a frame that comes before
  // initialize.
  if (myPlayerInfo) myPlayerInfo->update(def);
  if (enemyPlayerInfo) enemyPlayerInfo->update(def);
}

void PlayerInfoInterface::reset() {
  panel(PlayerType::FRIEND).reset();
  panel(PlayerType::ENEMY).reset();
}

void PlayerInfoInterface::setGameType(std::optional<int> gameType) {
  panel(PlayerType::FRIEND).setGameType(gameType);
  panel(PlayerType::ENEMY).setGameType(gameType);
}

void PlayerInfoInterface::setWaitTime(double waitTime) {
  // The negated test also catches NaN, for which waitTime <= 0 would be false. So 4 passes
  // silently, while 0, -1, NaN and infinity warn and are still handed on.
  if (!(waitTime > 0) || !std::isfinite(waitTime))
    WARNING("setWaitTime waitTime=" + numberText(waitTime) +
            " is no waiting period; the countdowns show their end");
  panel(PlayerType::FRIEND).setWaitTime(waitTime);
  panel(PlayerType::ENEMY).setWaitTime(waitTime);
}

void PlayerInfoInterface::born(int playerType, int trackId) { panel(playerType).born(trackId); }

void PlayerInfoInterface::forbid(int playerType, int trackId) { panel(playerType).forbid(trackId); }

void PlayerInfoInterface::setWaitChicken(int playerType, int index, int chickenSize) {
  panel(playerType).setWaitChicken(index, chickenSize);
}

void PlayerInfoInterface::setWaitChickenCount(int playerType, int index, int chickenSize, double startTime) {
  panel(playerType).setWaitChickenCount(index, chickenSize, startTime);
}

void PlayerInfoInterface::setPlayerNickName(int playerType, std::optional<int> playerPos,
                                            const std::string& nickName) {
  panel(playerType).setPlayerName(playerPos, nickName);
}

void PlayerInfoInterface::setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                                          const std::optional<std::string>& defImage,
                                          const std::optional<std::string>& path) {
  // An empty imageType compares unequal to 0 and so takes the download branch.
  if (imageType == 0) panel(playerType).setPlayerAvatar(playerPos, path);
  else panel(playerType).setPlayerNetAvatar(playerPos, defImage, path);
}

void PlayerInfoInterface::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  panel(playerType).setGender(playerPos, gender);
}

void PlayerInfoInterface::showBloodWarn(int playerType, bool isShow) { panel(playerType).showBloodWarn(isShow); }

void PlayerInfoInterface::setPlayerBloodVolume(int playerType, int bloodVolume) {
  panel(playerType).setPlayerBloodVolume(bloodVolume);
}

void PlayerInfoInterface::changePlayerBloodVolume(int playerType, int bloodVolume) {
  panel(playerType).changePlayerBloodVolume(bloodVolume);
}
