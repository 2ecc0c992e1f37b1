#pragma once
// A stand-in for the view facade: it keeps every view operation with its arguments, in order, and
// can give each as one JSON line ({"view":name,"args":[...]}) for the desktop trace. It keeps the
// callback object so a test or a scenario can call back as a screen would. Alone it draws nothing
// and runs no timer; with `forward` set it hands every operation on to that facade (the real
// screen), so a trace can record what the screen is asked to draw.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameLogic/IGameRender.h"

class RecordingGameRender : public IGameRender {
 public:
  struct Operation {
    std::string name;     // the facade operation's name
    nlohmann::json args;  // its arguments in order; an absent optional is null
    std::string jsonLine() const;
  };

  // Makes one and registers it as g_game_interface of the current script state.
  static std::shared_ptr<RecordingGameRender> install();

  // The operations with that name, in order.
  std::vector<Operation> named(std::string_view name) const;
  std::size_t count(std::string_view name) const;
  // The names of every operation kept, in order.
  std::vector<std::string> names() const;
  void clear() { operations.clear(); }

  void setCallBack(IGameCallback* cb) override;
  IGameCallback* _getCallback() const override { return callBack; }

  void reset() override;
  void clickTrack(int clickTrackId) override;
  void showTrackText(int clickTrackId) override;
  void showClickTrackGuide(bool isShow) override;
  void chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId) override;
  void setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId,
                          double Y) override;
  void setChickenSpeed(int64_t chickenId, double speed) override;
  void hideChicken(int64_t chickenId) override;
  void showChickBeforehand(int chickSize, int trackId) override;
  void hideChickBeforehand() override;
  void showChickenCollide(int64_t chickenId, bool showSmoke) override;
  void chickenFight(int64_t chickenId, bool isSmoke) override;
  void showChickenEmoji(int64_t chickenId) override;
  void showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) override;
  void hideWeightVS(int64_t chickenId) override;
  void setGameVsType(std::optional<int> gameType) override;
  void setWaitTime(double waitTime) override;
  void showShine(int playerType, int trackId) override;
  void forbid(int playerType, int trackId) override;
  void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) override;
  void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                       const std::optional<std::string>& defImage, const std::optional<std::string>& path) override;
  void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) override;
  void setWaitChicken(int playerType, int index, int chickenSize) override;
  void setWaitChickenCount(int index, int chickenSize, double startTime) override;
  void setPlayerBloodVolume(int playerType, int bloodVolume) override;
  void changePlayerBloodVolume(int playerType, int bloodVolume) override;
  void showBloodWarn(int playerType, bool isShow) override;
  void setGuideLanguage(const std::optional<std::string>& language) override;
  void showGuidePart(int partNumber) override;
  void clearGuide() override;

  std::vector<Operation> operations;
  // Called with every operation as it is kept (the desktop build prints its line).
  std::function<void(const Operation&)> onOperation;
  IGameCallback* callBack = nullptr;
  // Receives every operation after it is kept; empty: nothing draws.
  std::shared_ptr<IGameRender> forward;

 private:
  void keep(std::string name, nlohmann::json args);
};
