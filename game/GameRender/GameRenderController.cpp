/*
 * Joins the entry's calls and the logic's drawing orders to the view tables, which are looked up
 * again on each call instead of being stored. loadGameRenderController makes the controller of a
 * script state and publishes it; Initialize then builds the scene once and raises _ui_init. From
 * then on sceneReady lets the drawing orders through to their tables with their arguments almost
 * unchanged. In the other direction, touches and the timer tick reach the logic through callBack,
 * which may still be null and is tested before use. Update steps the tables without asking
 * sceneReady.
 */
#include "game/GameRender/GameRenderController.h"

#include "common/base/utils.h"
#include "common/core/callbackhandle.h"
#include "common/core/utility.h"
#include "game/Bean/GameConstants.h"
#include "game/GameRender/ChickenInterface.h"
#include "game/GameRender/GuideInterface.h"
#include "game/GameRender/PlayerInfo/IPlayerInfoInterface.h"
#include "game/GameRender/TrackInterface.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/display.h"

namespace {

// Kept per script state, so two states that load the module have separate controllers and share
// neither the scene flag nor the callback.
struct GameRenderModule {
  std::shared_ptr<GameRenderController> facade;
};

}  // namespace

GameRenderController& loadGameRenderController() {
  GameRenderModule& module = platform::currentState().get<GameRenderModule>();
  if (!module.facade) {
    // The controller has to be owned by a shared_ptr: setCallBack uses weak_from_this, which would
    // be empty for an object made any other way, and the timer tick would then find nothing to
    // call.
    module.facade = std::make_shared<GameRenderController>();
    gameGlobals().g_game_interface = module.facade;
    game::entryModules().viewFacade = module.facade;
  }
  return *module.facade;
}

// ---- entry side ---------------------------------------------------------------------------------

void GameRenderController::Initialize() {
  // Only the first call builds. The flag goes up before the tables are initialized, so an order
  // that reaches the facade during the build already passes sceneReady.
  if (_ui_init) return;
  _ui_init = true;
  background = std::make_unique<BaseImageNode>();
  background->CreateResource(UIGlobal.background);
  background->SetLayer(UIGlobal.layer_num.L_N_BACKGROUND);
  background->SetLocalPosition(vec3(0, 0, 0));
  trackInterface().initialize();
  chickenInterface().initialize();
  playerInfoInterface().initialize();
  // Without an entry handler the scene is still complete; only the timer hookup is left out.
  if (AppCallbackHandle* entry = appCallbackHandle()) entry->doRegisterToTimerSystem();
}

// The guide comes last: its update can run guideFinishCB, and through it the logic may call back
// into this facade, when the other tables have already had their step of the frame.
void GameRenderController::Update(double def) {
  trackInterface().update(def);
  chickenInterface().update(def);
  playerInfoInterface().update(def);
  guideInterface().update(def);
}

void GameRenderController::OnTouch(const platform::TouchEvent& touchinfo) {
  const glm::vec2 resolution = platform::currentEngine().get<platform::Display>().GetResolution();
  for (std::size_t i = 0; i < touchinfo.GetPointCount(); ++i) {
    const platform::TouchType type = touchinfo.GetTouchType(i);
    if (type == platform::TouchType::Press) {
      // Skips the point instead of leaving the loop, so a release later in the same event still
      // reaches the logic before the scene is built.
      if (!sceneReady("OnTouch")) continue;
      // Scaling by half the resolution turns a range of -1 to 1 into pixels counted from the
      // middle of the screen: (0.5, -0.5) on a 720 by 1280 display becomes (180, -320).
      const glm::vec2 pixel = touchinfo.GetTouchPosition(i) * resolution / 2.0f;
      const int trackId = trackInterface().isClick(pixel);
      // Zero means the press hit no track, and the next point is tried.
      if (trackId == 0) continue;
      // One event gives at most one track click. The loop ends here even when no callback is set,
      // so releases listed after this press are not reported.
      if (callBack) callBack->clickTrackCB(trackId);
      // The rest of the event is not looked at.
      return;
    }
    // A release needs no hit test and no scene. Two released points in one event make two calls.
    if (type == platform::TouchType::Release) {
      if (callBack) callBack->clickScreenCB();
    }
  }
}

// ---- drawer side --------------------------------------------------------------------------------

void GameRenderController::setCallBack(IGameCallback* cb) {
  // A plain pointer without ownership: the object must stay alive until another one or null is
  // set. It is stored before the entry is looked up, so touches reach it even when no timer can be
  // registered.
  callBack = cb;
  AppCallbackHandle* entry = appCallbackHandle();
  if (!entry) return;
  // The tick asks for the object set at that moment; the registry keeps the first registration.
  std::weak_ptr<GameRenderController> weak = weak_from_this();
  entry->registerTimerCallback(
      1, "callbackTimer",
      [weak](const std::any&) {
        // The weak reference keeps the registered timer from prolonging the controller's life;
        // once the controller is gone, lock gives null and the tick does nothing.
        auto self = weak.lock();
        if (self && self->callBack) self->callBack->timerHandle(1);
      },
      std::any());
}

// Nothing is queued: an order refused here has to be given again after Initialize. The operation
// name appears only in the first warning, so later drops are silent.
bool GameRenderController::sceneReady(const char* operation) {
  if (_ui_init) return true;
  if (!warned_) {
    warned_ = true;
    WARNING(std::string("GameRenderController: ") + operation +
            " before the first view size; the screen is not built, view operations and presses are dropped until "
            "then");
  }
  return false;
}

// The tutorial is not reset here; it goes away through clearGuide. The scene flag, the background
// and the callback also stay, so the next round needs no new Initialize.
void GameRenderController::reset() {
  if (!sceneReady("reset")) return;
  trackInterface().reset();
  chickenInterface().reset();
  playerInfoInterface().reset();
}

void GameRenderController::clickTrack(int clickTrackId) {
  if (sceneReady("clickTrack")) trackInterface().showTrackClick(clickTrackId);
}

void GameRenderController::showTrackText(int clickTrackId) {
  if (sceneReady("showTrackText")) trackInterface().showTrackText(clickTrackId);
}

void GameRenderController::showClickTrackGuide(bool isShow) {
  if (sceneReady("showClickTrackGuide")) trackInterface().showClickTrackGuide(isShow);
}

// The id becomes the key under which later speed, fight, emoji, weight and hide orders find this
// chick.
void GameRenderController::chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                       int trackId) {
  if (sceneReady("chickenBorn")) chickenInterface().chickBorn(chickenId, chickenSpeed, chickenType, chickSize, trackId);
}

void GameRenderController::setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType,
                                              int chickSize, int trackId, double Y) {
  if (sceneReady("setChickenPosition"))
    chickenInterface().setChickenPosition(chickenId, chickenSpeed, chickenType, chickSize, trackId, Y);
}

void GameRenderController::setChickenSpeed(int64_t chickenId, double speed) {
  if (sceneReady("setChickenSpeed")) chickenInterface().setChickenSpeed(chickenId, speed);
}

void GameRenderController::hideChicken(int64_t chickenId) {
  if (sceneReady("hideChicken")) chickenInterface().hideChicken(chickenId);
}

// The ghost carries no id, because ChickenInterface holds a single one; that is why hiding it
// takes no argument.
void GameRenderController::showChickBeforehand(int chickSize, int trackId) {
  if (sceneReady("showChickBeforehand")) chickenInterface().showChickenBeforehand(chickSize, trackId);
}

void GameRenderController::hideChickBeforehand() {
  if (sceneReady("hideChickBeforehand")) chickenInterface().hideChickBeforehand();
}

// The order carries no side, so isFriend is fixed to true for each collision shown through here.
void GameRenderController::showChickenCollide(int64_t chickenId, bool showSmoke) {
  if (sceneReady("showChickenCollide")) chickenInterface().showChickenCollide(chickenId, showSmoke, true);
}

void GameRenderController::chickenFight(int64_t chickenId, bool isSmoke) {
  if (sceneReady("chickenFight")) chickenInterface().fight(chickenId, isSmoke);
}

void GameRenderController::showChickenEmoji(int64_t chickenId) {
  if (sceneReady("showChickenEmoji")) chickenInterface().showEmoji(chickenId);
}

void GameRenderController::showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) {
  if (sceneReady("showWeightVS")) chickenInterface().showWeightVS(chickenId, myWeight, enemyWeight);
}

void GameRenderController::hideWeightVS(int64_t chickenId) {
  if (sceneReady("hideWeightVS")) chickenInterface().hideWeightVS(chickenId);
}

// The optional is passed on unopened; a PlayerInfo panel treats an absent type as not 1V1 and
// takes the 2V2 poses.
void GameRenderController::setGameVsType(std::optional<int> gameType) {
  if (sceneReady("setGameVsType")) playerInfoInterface().setGameType(gameType);
}

void GameRenderController::setWaitTime(double waitTime) {
  if (sceneReady("setWaitTime")) playerInfoInterface().setWaitTime(waitTime);
}

// Goes to born of the panels, which flashes a track on the panel background; it does not create a
// chick as chickenBorn does.
void GameRenderController::showShine(int playerType, int trackId) {
  if (sceneReady("showShine")) playerInfoInterface().born(playerType, trackId);
}

void GameRenderController::forbid(int playerType, int trackId) {
  if (sceneReady("forbid")) playerInfoInterface().forbid(playerType, trackId);
}

void GameRenderController::setPlayerNickName(int playerType, std::optional<int> playerPos,
                                             const std::string& nickName) {
  if (sceneReady("setPlayerNickName")) playerInfoInterface().setPlayerNickName(playerType, playerPos, nickName);
}

void GameRenderController::setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                                           const std::optional<std::string>& defImage,
                                           const std::optional<std::string>& path) {
  if (sceneReady("setPlayerAvatar"))
    playerInfoInterface().setPlayerAvatar(playerType, playerPos, imageType, defImage, path);
}

void GameRenderController::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  if (sceneReady("setGender")) playerInfoInterface().setGender(playerType, playerPos, gender);
}

void GameRenderController::setWaitChicken(int playerType, int index, int chickenSize) {
  if (sceneReady("setWaitChicken")) playerInfoInterface().setWaitChicken(playerType, index, chickenSize);
}

void GameRenderController::setWaitChickenCount(int index, int chickenSize, double startTime) {
  // Only the own panel counts down.
  if (sceneReady("setWaitChickenCount"))
    playerInfoInterface().setWaitChickenCount(GameConstants::PlayerType::FRIEND, index, chickenSize, startTime);
}

void GameRenderController::setPlayerBloodVolume(int playerType, int bloodVolume) {
  if (sceneReady("setPlayerBloodVolume")) playerInfoInterface().setPlayerBloodVolume(playerType, bloodVolume);
}

void GameRenderController::changePlayerBloodVolume(int playerType, int bloodVolume) {
  if (sceneReady("changePlayerBloodVolume")) playerInfoInterface().changePlayerBloodVolume(playerType, bloodVolume);
}

void GameRenderController::showBloodWarn(int playerType, bool isShow) {
  if (sceneReady("showBloodWarn")) playerInfoInterface().showBloodWarn(playerType, isShow);
}

// The guide picks its animation names when a part opens or starts to loop, so the language belongs
// before showGuidePart; a change during a part shows only from the next animation on.
void GameRenderController::setGuideLanguage(const std::optional<std::string>& language) {
  if (sceneReady("setGuideLanguage")) guideInterface().setGuideLanguage(language);
}

void GameRenderController::showGuidePart(int partNumber) {
  if (sceneReady("showGuidePart")) guideInterface().showGuidePart(partNumber);
}

// The language goes with the dropped guide: a part shown later starts in English again unless
// setGuideLanguage is called first.
void GameRenderController::clearGuide() {
  if (sceneReady("clearGuide")) guideInterface().clearGuide();
}
