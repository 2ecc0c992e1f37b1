#pragma once
// The game's one screen object. The entry drives it (Initialize on every valid view size, Update
// every frame, OnTouch, Exit); the logic's drawer hands it the view operations, each of which goes
// to one view table (tracks, chicks, panels, tutorial); the views fetch the logic's callback object
// from it. It owns the background and keeps no game state.
//
// Before the first valid view size has built the scene the view tables do not exist: view
// operations and presses are dropped then (one WARNING says so); setCallBack, Update and releases
// work at any time.
#include <memory>
#include <optional>
#include <string>

#include "common/base/render/baseimagenode.h"
#include "game/GameLogic/IGameRender.h"
#include "game/entrymodules.h"

class GameRenderController : public IGameRender,
                             public game::IViewFacade,
                             public std::enable_shared_from_this<GameRenderController> {
 public:
  // Entry side.
  void Initialize() override;
  void Update(double def) override;
  void OnTouch(const platform::TouchEvent& touchinfo) override;
  void Exit() override {}

  // Drawer side.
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

  bool _ui_init = false;
  std::unique_ptr<BaseImageNode> background;
  IGameCallback* callBack = nullptr;

 private:
  // False (and the one WARNING the first time) while the scene is not built.
  bool sceneReady(const char* operation);
  bool warned_ = false;
};

// Loads the view facade module in the current script state: the facade is made, g_game_interface
// names it and the entry's module table takes it as its view. Load it before the entry module. A
// later call changes nothing and gives the same facade.
GameRenderController& loadGameRenderController();
