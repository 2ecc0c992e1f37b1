#pragma once
// A stand-in for the player panels until they are drawn: it keeps every operation with its
// arguments, in order (update is counted, not kept, as it comes every frame), and can give each as
// one JSON line ({"panel":name,"args":[...]}) for traces. It draws nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameRender/PlayerInfo/IPlayerInfoInterface.h"

class RecordingPlayerInfoInterface : public IPlayerInfoInterface {
 public:
  struct Operation {
    std::string name;
    nlohmann::json args;  // in order; an absent optional is null
    std::string jsonLine() const;
  };

  // Makes one and installs it as the panels' table of the current script state.
  static std::shared_ptr<RecordingPlayerInfoInterface> install();

  std::vector<Operation> named(std::string_view name) const;
  std::vector<std::string> names() const;
  void clear() { operations.clear(); }

  void initialize() override;
  void update(double def) override;
  void reset() override;
  void setGameType(std::optional<int> gameType) override;
  void setWaitTime(double waitTime) override;
  void born(int playerType, int trackId) override;
  void forbid(int playerType, int trackId) override;
  void setWaitChicken(int playerType, int index, int chickenSize) override;
  void setWaitChickenCount(int playerType, int index, int chickenSize, double startTime) override;
  void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) override;
  void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                       const std::optional<std::string>& defImage, const std::optional<std::string>& path) override;
  void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) override;
  void showBloodWarn(int playerType, bool isShow) override;
  void setPlayerBloodVolume(int playerType, int bloodVolume) override;
  void changePlayerBloodVolume(int playerType, int bloodVolume) override;

  std::vector<Operation> operations;
  std::size_t updates = 0;
  double updatedTime = 0;  // sum of the frame times given to update
  // Called with every operation as it is kept.
  std::function<void(const Operation&)> onOperation;

 private:
  void keep(std::string name, nlohmann::json args);
};
