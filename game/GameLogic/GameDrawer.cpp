/*
 * Forwards the logic's display orders to the screen's facade. Each method wraps one facade call in
 * a lambda and hands it to toFacade, which runs it at once or drops it. Nothing is queued, so an
 * order given while there is no facade is not replayed when one appears. The callback pointer is
 * the only state set here.
 */
#include "game/GameLogic/GameDrawer.h"

namespace {

// Without a facade (no screen loaded) an operation shows nothing; the logic does not care.
template <class F>
void toFacade(F&& call) {
  // The facade is asked for anew on each order, so no pointer to a replaced screen is kept. The
  // lambdas capture by reference, which holds only because call runs before this returns; storing
  // one for later would leave dangling references.
  if (IGameRender* facade = g_game_interface()) call(*facade);
}

}  // namespace

void GameDrawer::updateController(IGameCallback* cb) {
  // Kept even when there is no facade. A facade that appears later does not get it from here until
  // this method is called again.
  controller = cb;
  toFacade([&](IGameRender& f) { f.setCallBack(cb); });
}

// Resets the screen only; controller keeps its value.
void GameDrawer::reset() {
  toFacade([&](IGameRender& f) { f.reset(); });
}

// Reaches the facade as clickTrack; the facade's showShine belongs to showBornShine.
void GameDrawer::showTrackShine(int clickTrackId) {
  toFacade([&](IGameRender& f) { f.clickTrack(clickTrackId); });
}

void GameDrawer::showTrackText(int clickTrackId) {
  toFacade([&](IGameRender& f) { f.showTrackText(clickTrackId); });
}

void GameDrawer::showClickTrackGuide(bool isShow) {
  toFacade([&](IGameRender& f) { f.showClickTrackGuide(isShow); });
}

// Type, size and track are neighbouring ints, so swapped arguments would still compile.
void GameDrawer::chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId) {
  toFacade([&](IGameRender& f) { f.chickenBorn(chickenId, chickenSpeed, chickenType, chickSize, trackId); });
}

void GameDrawer::setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                    int trackId, double Y) {
  // Y goes on unchanged: no conversion between the two sides' coordinates happens at this step.
  toFacade([&](IGameRender& f) { f.setChickenPosition(chickenId, chickenSpeed, chickenType, chickSize, trackId, Y); });
}

void GameDrawer::setChickenSpeed(int64_t chickenId, double speed) {
  toFacade([&](IGameRender& f) { f.setChickenSpeed(chickenId, speed); });
}

void GameDrawer::hideChicken(int64_t chickenId) {
  toFacade([&](IGameRender& f) { f.hideChicken(chickenId); });
}

// Carries no chick id, so hideChickBeforehand cannot name which one to hide.
void GameDrawer::showChickBeforehand(int chickSize, int trackId) {
  toFacade([&](IGameRender& f) { f.showChickBeforehand(chickSize, trackId); });
}

void GameDrawer::hideChickBeforehand() {
  toFacade([&](IGameRender& f) { f.hideChickBeforehand(); });
}

void GameDrawer::showChickenCollide(int64_t chickenId, bool showSmoke) {
  toFacade([&](IGameRender& f) { f.showChickenCollide(chickenId, showSmoke); });
}

void GameDrawer::chickenFight(int64_t chickenId, bool isSmoke) {
  toFacade([&](IGameRender& f) { f.chickenFight(chickenId, isSmoke); });
}

void GameDrawer::showChickenEmoji(int64_t chickenId) {
  toFacade([&](IGameRender& f) { f.showChickenEmoji(chickenId); });
}

void GameDrawer::showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) {
  toFacade([&](IGameRender& f) { f.showWeightVS(chickenId, myWeight, enemyWeight); });
}

void GameDrawer::hideWeightVS(int64_t chickenId) {
  toFacade([&](IGameRender& f) { f.hideWeightVS(chickenId); });
}

// An empty game type is passed on as empty, not replaced by a default.
void GameDrawer::setGameVsType(std::optional<int> gameType) {
  toFacade([&](IGameRender& f) { f.setGameVsType(gameType); });
}

void GameDrawer::setWaitTime(double waitTime) {
  toFacade([&](IGameRender& f) { f.setWaitTime(waitTime); });
}

void GameDrawer::showBornShine(int playerType, int trackId) {
  toFacade([&](IGameRender& f) { f.showShine(playerType, trackId); });
}

void GameDrawer::forbid(int playerType, int trackId) {
  toFacade([&](IGameRender& f) { f.forbid(playerType, trackId); });
}

// The seat may be empty, as the host may leave playerPosType out; it is handed on that way.
void GameDrawer::setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) {
  toFacade([&](IGameRender& f) { f.setPlayerNickName(playerType, playerPos, nickName); });
}

void GameDrawer::setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                                 const std::optional<std::string>& defImage, const std::optional<std::string>& path) {
  // All three picture values go on as they are, empty ones included; no choice between them is
  // made here.
  toFacade([&](IGameRender& f) { f.setPlayerAvatar(playerType, playerPos, imageType, defImage, path); });
}

void GameDrawer::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  toFacade([&](IGameRender& f) { f.setGender(playerType, playerPos, gender); });
}

void GameDrawer::setWaitChicken(int playerType, int index, int chickenSize) {
  toFacade([&](IGameRender& f) { f.setWaitChicken(playerType, index, chickenSize); });
}

// Unlike setWaitChicken, takes no side.
void GameDrawer::setWaitChickenCount(int index, int chickenSize, double startTime) {
  toFacade([&](IGameRender& f) { f.setWaitChickenCount(index, chickenSize, startTime); });
}

void GameDrawer::setPlayerBloodVolume(int playerType, int bloodVolume) {
  toFacade([&](IGameRender& f) { f.setPlayerBloodVolume(playerType, bloodVolume); });
}

// Same parameters as setPlayerBloodVolume but a different facade call, so the two are not
// interchangeable. Neither limits the number.
void GameDrawer::changePlayerBloodVolume(int playerType, int bloodVolume) {
  toFacade([&](IGameRender& f) { f.changePlayerBloodVolume(playerType, bloodVolume); });
}

void GameDrawer::showBloodWarn(int playerType, bool isShow) {
  toFacade([&](IGameRender& f) { f.showBloodWarn(playerType, isShow); });
}

// An absent language stays absent here; no default is filled in.
void GameDrawer::setGuideLanguage(const std::optional<std::string>& language) {
  toFacade([&](IGameRender& f) { f.setGuideLanguage(language); });
}

void GameDrawer::showGuidePart(int partNumber) {
  toFacade([&](IGameRender& f) { f.showGuidePart(partNumber); });
}

void GameDrawer::clearGuide() {
  toFacade([&](IGameRender& f) { f.clearGuide(); });
}
