#pragma once
// The match controller: holds a match's state, runs its clocks each frame, decides what a tap on a
// track does, talks to the server through ProtoHelper and drives the screen only through its
// GameDrawer. It is the screen's callback object. Server answers and pushes are outside input: an
// answer that does not decode or lacks a field is logged and dropped before anything changes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/base/appinvoker.h"
#include "game/Bean/GameConfigInfo.h"
#include "game/Bean/WaitChickenInfo.h"
#include "game/GameLogic/GameDrawer.h"
#include "game/GameLogic/IGameRender.h"
#include "game/GameLogic/ProtoHelper.h"
#include "game/GameLogic/TrackChickenInfo.h"

class LogicController : public IGameCallback {
 public:
  LogicController();
  LogicController(const LogicController&) = delete;
  LogicController& operator=(const LogicController&) = delete;
  ~LogicController() override;

  // Called by the host-operation decoder.
  void update(double def);
  void initGameConfigInfo(std::optional<int64_t> appId, int64_t selfUid, int64_t playerId, uint64_t gameRoomId,
                          std::optional<int> gameType, std::optional<nlohmann::json> flockSpeed,
                          double chickBornInterval);
  void addGamePlayerInfo(int64_t playerId, std::optional<int64_t> playerUid, int playerType, int playerPosType);
  void initWaitChicken(int playerType, int playerPosType, double waitTime, int64_t nextChickRank,
                       const std::vector<int>& myNextChickType);
  void initUserInfo(int playerType, std::optional<int> playerPos, const std::string& nickName,
                    std::optional<int> gender, std::optional<int> imageType, const std::optional<std::string>& defImage,
                    const std::optional<std::string>& path);
  void refreshGameStatus();
  // gameStats 0: ended without a result; any other value (or none): with a result.
  void reset(std::optional<int64_t> gameStats, bool win);
  void initGameGuide(const nlohmann::json& json);

  // The callback object of the screen.
  void clickTrackCB(int clickTrackId) override;
  void clickScreenCB() override;
  void reachTargetCB(int64_t chickenId) override;
  void guideFinishCB(int partNumber) override;
  void timerHandle(double interval) override;

  // Within the class.
  bool checkCanPlaceChicken(int clickTrackId, const ChickenInfo& chickenInfo) const;
  void placeChickenRequest(int clickTrackId);
  void placeChicken(int playerType, int64_t chickId, int clickTrackId, double chickenSpeed, int chickSize);
  void refreshTrackChickenInfo(int trackId, const nlohmann::json& chickStats, int playerType,
                               int64_t placeChickenId);
  void refreshChickenPosition(int trackId, const ChickenInfo& chicken);
  void changeFlockChickenSpeed(const TrackChickenInfo& trackChickenInfo);
  void changeChickenEmotion(int64_t chickenId, bool isHead);
  void updateAllTrackChickenInfo(double def);
  void chickenScoreRequest();
  void setPlayerScore(int64_t playerId, int64_t score, bool needAnimation);
  void chickenOpponentOperationNotify();
  void quillmarGameStatusRequest();
  int64_t getRealChickenId(int playerType, int playerPosType, int64_t chickenId) const;
  int64_t getRealChickenIdByPlayerId(int64_t playerId, int64_t chickenId) const;
  void stopAllTracKChickenPosition();
  void checkGuideClickTrack(int clickTrackId);

  // Sound and tutorial codes for the host.
  void playSoundButton();
  void playSoundChickBorn();
  void playSoundPlaceChick(int chickenSize);
  void playSoundQuillmar(int chickenSize);
  void playSoundChickDeduction(int player);
  void playSoundChickDeductionContinue();

  // Answers of the server (through the entry's host-task callback registry).
  void placeChickenRequestCB(int64_t requestedChickenId, bool is_success, const std::optional<std::string>& result);
  void chickenScoreRequestCB(bool is_success, const std::optional<std::string>& result);
  void chickenOpponentOperationNotifyCB(bool is_success, const std::optional<std::string>& result);
  void quillmarGameStatusRequestCB(bool is_success, const std::optional<std::string>& result);

  GameDrawer drawer;
  ProtoHelper protoHelper;
  GameConfigInfo gameConfigInfo;
  AppInvoker app_invoker;
  WaitChickenInfo waitChickenInfo;
  std::map<int, std::unique_ptr<TrackChickenInfo>> trackChickenMap;
  uint64_t msLastTimeStamp = 0;
  std::map<int64_t, int64_t> lastChickenIdMap;
  bool canReciveRequest = true;
  int64_t enemyScore = 100;
  int64_t selfScore = 100;
  int curGuidePartNum = 0;
  double guideChickenMoveTime = 0;
  double chickBornInterval;
  double selfWaitTime;
  double placeChickenRequestWaitTime;
  std::optional<nlohmann::json> flockSpeed;

 private:
  // The born event of the frame: sound, then the tutorial or the pre-placed chick.
  void chickenBornEvent();
  void guideBornEvent();
  void updateGuide(double def);
  // A new simulation for the track with its eleven slots bound to this controller.
  std::unique_ptr<TrackChickenInfo> makeTrackChickenInfo(int trackId);
  // Whether a server chick list fits the track's decoding; logs what does not.
  bool chickStatsFit(std::string_view answer, const nlohmann::json& chickStats) const;
  // A registry callback that does nothing once this controller is gone, or once the match it was
  // sent in has ended or given way to another: an answer belongs to the match that asked.
  TaskCallback guard(std::string_view name, std::function<void(bool, const std::optional<std::string>&)> fn);

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Counts match starts and ends; a callback keeps the count of its sending.
  uint64_t match_ = 0;
};
