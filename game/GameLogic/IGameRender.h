#pragma once
// The two directions between the match logic and the screen. The logic draws only through the view
// operations of IGameRender (the view facade implements them); the screen reports back only through
// the five operations of IGameCallback (the match controller implements them). Only plain values
// cross: ids, GameConstants codes, signed speeds and distances in track units, flags, texts, numbers.
// Values the host may leave out (seat, gender, avatar, language, game type) cross as optionals.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/script_state.h"

// The screen's callback object.
class IGameCallback {
 public:
  virtual ~IGameCallback() = default;
  // A press inside track 1..5.
  virtual void clickTrackCB(int clickTrackId) = 0;
  // A touch point was released.
  virtual void clickScreenCB() = 0;
  // A chick walked off the far end of its track (real id).
  virtual void reachTargetCB(int64_t chickenId) = 0;
  // The one-shot animation of tutorial part 1 or 4 ended.
  virtual void guideFinishCB(int partNumber) = 0;
  // Every tick of the one-second timer, with 1.
  virtual void timerHandle(double interval) = 0;
};

// The view facade as the logic's drawer addresses it. No operation returns a result.
class IGameRender {
 public:
  virtual ~IGameRender() = default;

  // Makes cb the screen's callback object and starts the one-second callback timer.
  virtual void setCallBack(IGameCallback* cb) = 0;
  // The callback object, or null before setCallBack.
  virtual IGameCallback* _getCallback() const = 0;

  virtual void reset() = 0;
  virtual void clickTrack(int clickTrackId) = 0;
  virtual void showTrackText(int clickTrackId) = 0;
  virtual void showClickTrackGuide(bool isShow) = 0;

  virtual void chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                           int trackId) = 0;
  virtual void setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                  int trackId, double Y) = 0;
  virtual void setChickenSpeed(int64_t chickenId, double speed) = 0;
  virtual void hideChicken(int64_t chickenId) = 0;
  virtual void showChickBeforehand(int chickSize, int trackId) = 0;
  virtual void hideChickBeforehand() = 0;
  virtual void showChickenCollide(int64_t chickenId, bool showSmoke) = 0;
  virtual void chickenFight(int64_t chickenId, bool isSmoke) = 0;
  virtual void showChickenEmoji(int64_t chickenId) = 0;
  virtual void showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) = 0;
  virtual void hideWeightVS(int64_t chickenId) = 0;

  virtual void setGameVsType(std::optional<int> gameType) = 0;
  virtual void setWaitTime(double waitTime) = 0;
  virtual void showShine(int playerType, int trackId) = 0;
  virtual void forbid(int playerType, int trackId) = 0;
  virtual void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName) = 0;
  virtual void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                               const std::optional<std::string>& defImage,
                               const std::optional<std::string>& path) = 0;
  virtual void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) = 0;
  virtual void setWaitChicken(int playerType, int index, int chickenSize) = 0;
  virtual void setWaitChickenCount(int index, int chickenSize, double startTime) = 0;
  virtual void setPlayerBloodVolume(int playerType, int bloodVolume) = 0;
  virtual void changePlayerBloodVolume(int playerType, int bloodVolume) = 0;
  virtual void showBloodWarn(int playerType, bool isShow) = 0;

  virtual void setGuideLanguage(const std::optional<std::string>& language) = 0;
  virtual void showGuidePart(int partNumber) = 0;
  virtual void clearGuide() = 0;
};

// The game's globals, owned by the script state. Loading the view facade module sets
// g_game_interface to the facade.
struct GameGlobals {
  std::shared_ptr<IGameRender> g_game_interface;
};

inline GameGlobals& gameGlobals() { return platform::currentState().get<GameGlobals>(); }
// The facade of the current script state, or null when none is loaded.
inline IGameRender* g_game_interface() { return gameGlobals().g_game_interface.get(); }
