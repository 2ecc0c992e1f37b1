#pragma once
// The real screen with a trace: every view operation is kept by a RecordingGameRender (whose
// onOperation gives the desktop trace its lines) and then carried out by the view facade. The
// callback object is the facade's, so the views and the scenario's taps reach the same one.
#include <memory>

#include "game/GameLogic/RecordingGameRender.h"
#include "game/GameRender/GameRenderController.h"

class TracingGameRender : public IGameRender {
 public:
  TracingGameRender(std::shared_ptr<RecordingGameRender> recorder, std::shared_ptr<GameRenderController> screen)
      : recorder(std::move(recorder)), screen(std::move(screen)) {}

  // Loads the view facade module, then makes a tracing render over it and names it
  // g_game_interface of the current script state. Load it before the entry module.
  static std::shared_ptr<TracingGameRender> install();

  void setCallBack(IGameCallback* cb) override;
  IGameCallback* _getCallback() const override { return screen->_getCallback(); }

  void reset() override;
  void clickTrack(int clickTrackId) override;
  void showTrackText(int clickTrackId) override;
  void showClickTrackGuide(bool isShow) override;
  void chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId) override;
  void setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId, double Y) override;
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
  void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType, const std::optional<std::string>& defImage, const std::optional<std::string>& path) override;
  void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) override;
  void setWaitChicken(int playerType, int index, int chickenSize) override;
  void setWaitChickenCount(int index, int chickenSize, double startTime) override;
  void setPlayerBloodVolume(int playerType, int bloodVolume) override;
  void changePlayerBloodVolume(int playerType, int bloodVolume) override;
  void showBloodWarn(int playerType, bool isShow) override;
  void setGuideLanguage(const std::optional<std::string>& language) override;
  void showGuidePart(int partNumber) override;
  void clearGuide() override;
  std::shared_ptr<RecordingGameRender> recorder;
  std::shared_ptr<GameRenderController> screen;
};
