#pragma once
// A match controller wired to a fake entry registry, a recording host and the recording view facade.
// Player 1 (uid 100) is the own player on side A; in 1V1 player 2 (uid 200) is the opponent; in 2V2
// player 3 (uid 300) is the partner (right seat), players 2 (uid 200, left) and 4 (uid 400, right)
// the opponents. Tasks are answered only when a test answers them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Bean/GameConstants.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameLogic/LogicController.h"
#include "game/GameLogic/RecordingGameRender.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/recording_host.h"
#include "tests/support/track_fixture.h"
#include "tests/support/world.h"

namespace testsupport {

inline constexpr int POS_1V1 = GameConstants::PlayerPosType::PLAYER_POS_1V1;
inline constexpr int POS_LEFT = GameConstants::PlayerPosType::PLAYER_POS_2V2_LEFT;
inline constexpr int POS_RIGHT = GameConstants::PlayerPosType::PLAYER_POS_2V2_RIGHT;

class LogicFixture {
 public:
  World world;
  FakeCallbackHandle entry;
  std::shared_ptr<RecordingHost> host = installDesktopHost(world.engine());
  std::shared_ptr<RecordingGameRender> render = RecordingGameRender::install();
  LogicController logic;
  // Ids of every place request sent, kept across forget().
  std::vector<int64_t> placeOpids;

  LogicFixture() {
    host->onTask = [this](int64_t opid, const std::string& text) {
      const nlohmann::json task = nlohmann::json::parse(text);
      if (task.value("req_uri", 0) == IProtoHelper::PCS_AddChickenReq) placeOpids.push_back(opid);
      takeData();
      events.push_back("task " + std::to_string(task.value("opType", 0)) + " " +
                       std::to_string(task.contains("req_uri") ? task.value("req_uri", 0) : task.value("uri", 0)));
    };
    render->onOperation = [this](const RecordingGameRender::Operation& op) {
      takeData();
      events.push_back(op.jsonLine());
    };
  }

  // A 1V1 match with the own queue S, M, L from number 1 and the opponent's next chick M.
  void start1v1(double interval = 4, std::vector<int> queue = {S, M, L}) {
    logic.initGameConfigInfo(7, 100, 1, 88, GameConstants::GameType::GAME_1V1, std::nullopt, interval);
    logic.addGamePlayerInfo(1, 100, FRIEND, POS_1V1);
    logic.addGamePlayerInfo(2, 200, ENEMY, POS_1V1);
    logic.initWaitChicken(FRIEND, POS_1V1, 0, 1, queue);
    logic.initWaitChicken(ENEMY, POS_1V1, 0, 1, {M});
    forget();
  }

  // A 2V2 match: the own queue S, M, L from number 1 on the left seat, the partner on the right.
  void start2v2(double interval = 4) {
    logic.initGameConfigInfo(7, 100, 1, 88, GameConstants::GameType::GAME_2V2, std::nullopt, interval);
    logic.addGamePlayerInfo(1, 100, FRIEND, POS_LEFT);
    logic.addGamePlayerInfo(3, 300, FRIEND, POS_RIGHT);
    logic.addGamePlayerInfo(2, 200, ENEMY, POS_LEFT);
    logic.addGamePlayerInfo(4, 400, ENEMY, POS_RIGHT);
    logic.initWaitChicken(FRIEND, POS_LEFT, 0, 1, {S, M, L});
    logic.initWaitChicken(FRIEND, POS_RIGHT, 0, 1, {XL});
    logic.initWaitChicken(ENEMY, POS_LEFT, 0, 1, {M});
    logic.initWaitChicken(ENEMY, POS_RIGHT, 0, 1, {L});
    forget();
  }

  // Forgets what was drawn and sent so far.
  void forget() {
    render->clear();
    host->data.clear();
    host->tasks.clear();
    events.clear();
    dataTaken = 0;
  }

  // Everything sent since the last forget in the order it went out: view operations as JSON lines,
  // coded data as "data code text", host tasks as "task opType uri".
  std::vector<std::string> trace() {
    takeData();
    return events;
  }

  // The view operations since the last forget, one JSON line each.
  std::vector<std::string> view() const {
    std::vector<std::string> lines;
    for (const auto& op : render->operations) lines.push_back(op.jsonLine());
    return lines;
  }
  std::vector<std::string> view(const std::string& name) const {
    std::vector<std::string> lines;
    for (const auto& op : render->named(name)) lines.push_back(op.jsonLine());
    return lines;
  }

  // Coded data sent, as "code text".
  std::vector<std::string> data() const {
    std::vector<std::string> out;
    for (const auto& d : host->data) out.push_back(std::to_string(d.code) + " " + d.text);
    return out;
  }

  // The protocol tasks sent with that request id, decoded.
  std::vector<nlohmann::json> requests(int reqUri) const {
    std::vector<nlohmann::json> out;
    for (const auto& t : host->tasks) {
      nlohmann::json task = nlohmann::json::parse(t.json);
      if (task.value("req_uri", 0) == reqUri) {
        task["opid"] = t.opid;
        task["data"] = nlohmann::json::parse(task.at("req_data").get<std::string>());
        out.push_back(task);
      }
    }
    return out;
  }
  std::vector<nlohmann::json> placeRequests() const { return requests(IProtoHelper::PCS_AddChickenReq); }
  std::vector<nlohmann::json> scoreRequests() const { return requests(IProtoHelper::PCS_PullQuillmarScoreReq); }
  std::vector<nlohmann::json> statusRequests() const {
    return requests(IProtoHelper::PCS_PullQuillmarGameStatusReq);
  }

  // The task id of the push registration of the running match.
  int64_t pushOpid() const { return logic.protoHelper.opponentOperationNotifyOpid; }

  void answer(int64_t opid, const nlohmann::json& result, bool ok = true) {
    entry.onAppTaskFinish(opid, ok, result.dump());
  }
  void answerText(int64_t opid, const std::string& text, bool ok = true) { entry.onAppTaskFinish(opid, ok, text); }

  int64_t lastPlaceOpid() const { return placeOpids.empty() ? 0 : placeOpids.back(); }
  // Answers the latest place request.
  void answerPlace(const nlohmann::json& result) { answer(lastPlaceOpid(), result); }

  std::vector<std::string> events;
  size_t dataTaken = 0;
  // Coded data has no hook of its own: it is taken into the trace before the next event.
  void takeData() {
    for (; dataTaken < host->data.size(); ++dataTaken)
      events.push_back("data " + std::to_string(host->data[dataTaken].code) + " " + host->data[dataTaken].text);
  }

  static nlohmann::json placeAnswer(int track, int64_t replenishNum, int replenishType, nlohmann::json stats,
                                    int resCode = 0) {
    return {{"msTimeStamp", 1},
            {"playerId", 1},
            {"replenishChickType", replenishType},
            {"replenishChickNum", replenishNum},
            {"trackType", track},
            {"resCode", resCode},
            {"chickStats", std::move(stats)}};
  }

  static nlohmann::json scoreAnswer(int64_t stamp, int a, int b) {
    return {{"msTimeStamp", stamp}, {"resCode", 0}, {"playerAScore", a}, {"playerBScore", b}};
  }

  static nlohmann::json push(int64_t uid, int track, int64_t chickNum, nlohmann::json stats, int nextType) {
    return {{"msTimeStamp", 1},     {"opponentId", uid},           {"gameRoomId", 88},
            {"chickType", S},       {"trackType", track},          {"chickNum", chickNum},
            {"chickStats", std::move(stats)}, {"nextChickType", nextType}, {"nextChickNum", chickNum + 1}};
  }

  // Taps track 1 with the first chick born and answers the placement of chick 1 there.
  void placeFirstChick(int track = 1) {
    logic.clickTrackCB(track);
    answerPlace(placeAnswer(track, 4, XL, {own(1, S, 2, 1)}));
  }
};

}  // namespace testsupport
