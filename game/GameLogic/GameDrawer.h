#pragma once
// The match logic's one way to the screen: every view operation is handed, unchanged and in the
// same order of arguments, to the view facade of the script state (g_game_interface). Nothing comes
// back, so the logic runs the same with or without a screen attached.
#include <cstdint>
#include <optional>
#include <string>

#include "game/GameLogic/IGameRender.h"

class GameDrawer {
 public:
  GameDrawer() = default;

  // Stores the callback object and makes it the facade's (which starts its one-second timer).
  void updateController(IGameCallback* controller);

  void reset();
  void showTrackShine(int clickTrackId);
  void showTrackText(int clickTrackId);
  void showClickTrackGuide(bool isShow);
  void chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId);
  void setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId,
                          double Y);
  void setChickenSpeed(int64_t chickenId, double speed);
  void hideChicken(int64_t chickenId);
  void showChickBeforehand(int chickSize, int trackId);
  void hideChickBeforehand();
  void showChickenCollide(int64_t chickenId, bool showSmoke);
  void chickenFight(int64_t chickenId, bool isSmoke);
  void showChickenEmoji(int64_t chickenId);
  void showWeightVS(int64_t chickenId, int myWeight, int enemyWeight);
  void hideWeightVS(int64_t chickenId);
  void setGameVsType(std::optional<int> gameType);
  void setWaitTime(double waitTime);
  void showBornShine(int playerType, int trackId);
  void forbid(int playerType, int trackId);
  void setPlayerNickName(int playerType, std::optional<int> playerPos, const std::string& nickName);
  void setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                       const std::optional<std::string>& defImage, const std::optional<std::string>& path);
  void setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender);
  void setWaitChicken(int playerType, int index, int chickenSize);
  void setWaitChickenCount(int index, int chickenSize, double startTime);
  void setPlayerBloodVolume(int playerType, int bloodVolume);
  void changePlayerBloodVolume(int playerType, int bloodVolume);
  void showBloodWarn(int playerType, bool isShow);
  void setGuideLanguage(const std::optional<std::string>& language);
  void showGuidePart(int partNumber);
  void clearGuide();

  // The object given to updateController; null before.
  IGameCallback* controller = nullptr;
};
