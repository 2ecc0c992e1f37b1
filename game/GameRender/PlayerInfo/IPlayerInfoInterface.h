#pragma once
// The view table of the two player panels as the view facade reaches it. A call whose player type
// is FRIEND (2) is for the own panel, any other value for the opponents' panel. The facade makes no
// call but update before its scene is built.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/script_state.h"

class IPlayerInfoInterface {
 public:
  virtual ~IPlayerInfoInterface() = default;

  virtual void initialize() = 0;
  virtual void update(double def) = 0;
  virtual void reset() = 0;

  virtual void setGameType(std::optional<int> gameType) = 0;
  virtual void setWaitTime(double waitTime) = 0;
  virtual void born(int playerType, int trackId) = 0;
  virtual void forbid(int playerType, int trackId) = 0;
  virtual void setWaitChicken(int playerType, int index, int chickenSize) = 0;
  virtual void setWaitChickenCount(int playerType, int index, int chickenSize, double startTime) = 0;
  virtual void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) = 0;
  virtual void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                               const std::optional<std::string>& defImage, const std::optional<std::string>& path) = 0;
  virtual void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) = 0;
  virtual void showBloodWarn(int playerType, bool isShow) = 0;
  virtual void setPlayerBloodVolume(int playerType, int bloodVolume) = 0;
  virtual void changePlayerBloodVolume(int playerType, int bloodVolume) = 0;
};

// The panels' table of the script state: the real panels (PlayerInfoInterface), made on first
// use, unless a test installed the recording stand-in (RecordingPlayerInfoInterface) first.
struct PlayerInfoModule {
  std::shared_ptr<IPlayerInfoInterface> table;
};

IPlayerInfoInterface& playerInfoInterface();
