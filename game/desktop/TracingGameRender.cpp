/*
 * Keeps a trace of the screen while the screen goes on working: each view operation goes first to
 * the recorder and then, with the same arguments, to the view facade. install() puts this pair in
 * g_game_interface, so code that draws through that global reaches both. Because the recorder
 * comes first, an operation is noted before any further ones the screen may set off while carrying
 * it out, and an error thrown by the screen still leaves the record. A new view operation has to
 * be forwarded to both in that order.
 */
#include "game/desktop/TracingGameRender.h"

// Each call makes a new recorder and a new render over the loaded facade, and the newest one
// replaces whatever the global named before.
std::shared_ptr<TracingGameRender> TracingGameRender::install() {
  GameRenderController& facade = loadGameRenderController();
  auto recorder = std::make_shared<RecordingGameRender>();
  // shared_from_this gives the render a share in the facade, so the facade lives at least as long
  // as the render. It needs the facade to be owned by a shared_ptr already.
  auto render = std::make_shared<TracingGameRender>(recorder, facade.shared_from_this());
  // Loading the facade sets this global too, so the assignment has to come after the load or the
  // operations would bypass the recorder.
  gameGlobals().g_game_interface = render;
  return render;
}

// Both sides are given the same raw pointer, but _getCallback reads it back from the screen alone.
void TracingGameRender::setCallBack(IGameCallback* cb) {
  recorder->setCallBack(cb);
  screen->setCallBack(cb);
}

void TracingGameRender::reset() {
  recorder->reset();
  screen->reset();
}

// If the screen calls back into the game from within the click, the view operations that follow
// from it are recorded after the click, not before it.
void TracingGameRender::clickTrack(int clickTrackId) {
  recorder->clickTrack(clickTrackId);
  screen->clickTrack(clickTrackId);
}

void TracingGameRender::showTrackText(int clickTrackId) {
  recorder->showTrackText(clickTrackId);
  screen->showTrackText(clickTrackId);
}

void TracingGameRender::showClickTrackGuide(bool isShow) {
  recorder->showClickTrackGuide(isShow);
  screen->showClickTrackGuide(isShow);
}

void TracingGameRender::chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId) {
  recorder->chickenBorn(chickenId, chickenSpeed, chickenType, chickSize, trackId);
  screen->chickenBorn(chickenId, chickenSpeed, chickenType, chickSize, trackId);
}

// Y goes on unrounded, so the recorder is given the very position the screen is asked to show.
void TracingGameRender::setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId, double Y) {
  recorder->setChickenPosition(chickenId, chickenSpeed, chickenType, chickSize, trackId, Y);
  screen->setChickenPosition(chickenId, chickenSpeed, chickenType, chickSize, trackId, Y);
}

void TracingGameRender::setChickenSpeed(int64_t chickenId, double speed) {
  recorder->setChickenSpeed(chickenId, speed);
  screen->setChickenSpeed(chickenId, speed);
}

void TracingGameRender::hideChicken(int64_t chickenId) {
  recorder->hideChicken(chickenId);
  screen->hideChicken(chickenId);
}

void TracingGameRender::showChickBeforehand(int chickSize, int trackId) {
  recorder->showChickBeforehand(chickSize, trackId);
  screen->showChickBeforehand(chickSize, trackId);
}

void TracingGameRender::hideChickBeforehand() {
  recorder->hideChickBeforehand();
  screen->hideChickBeforehand();
}

void TracingGameRender::showChickenCollide(int64_t chickenId, bool showSmoke) {
  recorder->showChickenCollide(chickenId, showSmoke);
  screen->showChickenCollide(chickenId, showSmoke);
}

void TracingGameRender::chickenFight(int64_t chickenId, bool isSmoke) {
  recorder->chickenFight(chickenId, isSmoke);
  screen->chickenFight(chickenId, isSmoke);
}

void TracingGameRender::showChickenEmoji(int64_t chickenId) {
  recorder->showChickenEmoji(chickenId);
  screen->showChickenEmoji(chickenId);
}

void TracingGameRender::showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) {
  recorder->showWeightVS(chickenId, myWeight, enemyWeight);
  screen->showWeightVS(chickenId, myWeight, enemyWeight);
}

void TracingGameRender::hideWeightVS(int64_t chickenId) {
  recorder->hideWeightVS(chickenId);
  screen->hideWeightVS(chickenId);
}

// An absent gameType stays absent: no default is put in here, so the recorder sees what the caller
// left out.
void TracingGameRender::setGameVsType(std::optional<int> gameType) {
  recorder->setGameVsType(gameType);
  screen->setGameVsType(gameType);
}

void TracingGameRender::setWaitTime(double waitTime) {
  recorder->setWaitTime(waitTime);
  screen->setWaitTime(waitTime);
}

void TracingGameRender::showShine(int playerType, int trackId) {
  recorder->showShine(playerType, trackId);
  screen->showShine(playerType, trackId);
}

void TracingGameRender::forbid(int playerType, int trackId) {
  recorder->forbid(playerType, trackId);
  screen->forbid(playerType, trackId);
}

void TracingGameRender::setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) {
  recorder->setPlayerNickName(playerType, playerPos, nickName);
  screen->setPlayerNickName(playerType, playerPos, nickName);
}

// Four of these arguments may be absent. They go on as they came, so an absent path stays distinct
// from an empty one on both sides.
void TracingGameRender::setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType, const std::optional<std::string>& defImage, const std::optional<std::string>& path) {
  recorder->setPlayerAvatar(playerType, playerPos, imageType, defImage, path);
  screen->setPlayerAvatar(playerType, playerPos, imageType, defImage, path);
}

void TracingGameRender::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  recorder->setGender(playerType, playerPos, gender);
  screen->setGender(playerType, playerPos, gender);
}

void TracingGameRender::setWaitChicken(int playerType, int index, int chickenSize) {
  recorder->setWaitChicken(playerType, index, chickenSize);
  screen->setWaitChicken(playerType, index, chickenSize);
}

void TracingGameRender::setWaitChickenCount(int index, int chickenSize, double startTime) {
  recorder->setWaitChickenCount(index, chickenSize, startTime);
  screen->setWaitChickenCount(index, chickenSize, startTime);
}

// Forwarded as an operation of its own, not folded into changePlayerBloodVolume, so the recorder
// can tell the two apart.
void TracingGameRender::setPlayerBloodVolume(int playerType, int bloodVolume) {
  recorder->setPlayerBloodVolume(playerType, bloodVolume);
  screen->setPlayerBloodVolume(playerType, bloodVolume);
}

void TracingGameRender::changePlayerBloodVolume(int playerType, int bloodVolume) {
  recorder->changePlayerBloodVolume(playerType, bloodVolume);
  screen->changePlayerBloodVolume(playerType, bloodVolume);
}

void TracingGameRender::showBloodWarn(int playerType, bool isShow) {
  recorder->showBloodWarn(playerType, isShow);
  screen->showBloodWarn(playerType, isShow);
}

void TracingGameRender::setGuideLanguage(const std::optional<std::string>& language) {
  recorder->setGuideLanguage(language);
  screen->setGuideLanguage(language);
}

void TracingGameRender::showGuidePart(int partNumber) {
  recorder->showGuidePart(partNumber);
  screen->showGuidePart(partNumber);
}

void TracingGameRender::clearGuide() {
  recorder->clearGuide();
  screen->clearGuide();
}
