#pragma once
// The view table of the two player panels: it makes them, routes every panel operation to the
// panel of the side the call names (FRIEND, 2, to the own panel at the bottom; any other value to
// the opponents' panel at the top) and drives both once a frame.
#include <memory>

#include "game/GameRender/PlayerInfo/IPlayerInfoInterface.h"
#include "game/GameRender/PlayerInfo/PlayerInfo.h"

class PlayerInfoInterface : public IPlayerInfoInterface {
 public:
  // The own panel, then the opponents' panel.
  void initialize() override;
  // Each panel that exists.
  void update(double def) override;
  void reset() override;

  void setGameType(std::optional<int> gameType) override;
  // A period of 0 or less (or not a number) is passed on, with one WARNING: the countdowns then
  // show their end.
  void setWaitTime(double waitTime) override;
  void born(int playerType, int trackId) override;
  void forbid(int playerType, int trackId) override;
  void setWaitChicken(int playerType, int index, int chickenSize) override;
  void setWaitChickenCount(int playerType, int index, int chickenSize, double startTime) override;
  void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) override;
  // imageType 0: a local picture at `path`; any other value (or none): `path` downloaded, `defImage`
  // meanwhile.
  void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                       const std::optional<std::string>& defImage, const std::optional<std::string>& path) override;
  void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) override;
  void showBloodWarn(int playerType, bool isShow) override;
  void setPlayerBloodVolume(int playerType, int bloodVolume) override;
  void changePlayerBloodVolume(int playerType, int bloodVolume) override;

  std::unique_ptr<GameRender::PlayerInfo> myPlayerInfo;
  std::unique_ptr<GameRender::PlayerInfo> enemyPlayerInfo;

 private:
  // The routed panel; raises kPanelsNotBuilt before initialize.
  GameRender::PlayerInfo& panel(int playerType);
};

// Raised by a panel operation before initialize (the facade makes none before its scene exists).
inline constexpr const char* kPanelsNotBuilt = "PlayerInfoInterface: the panels are not built; call initialize first";
